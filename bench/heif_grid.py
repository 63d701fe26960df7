#!/usr/bin/env python3
"""Turns a HEIF of equal-sized coded pictures into one grid picture, as a phone stores a
photograph: the pictures become the hidden tiles of a new primary 'grid' item, row by
row, and the grid shows width x height of them (the rest of the last row and column is
cut off), in the colours of the first tile's colour box. libheif decodes such grids but
its encoder in Debian 12 cannot write them.

    heif_grid.py <tiles.heif> <rows> <columns> <width> <height> <grid.heif>

The input is what libheif writes for pictures encoded one after another into one
context: ftyp, meta (hdlr, pitm, iloc, iinf, iprp with ipco and ipma; no iref), mdat.
"""
import struct
import sys


def boxes(data, start, end):
    """(type, start, end, payload start) of each box between start and end."""
    found = []
    at = start
    while at < end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        if size < 8:
            sys.exit("heif_grid.py: box sizes other than 32-bit are not handled")
        found.append((kind, at, at + size, at + 8))
        at += size
    return found


def box(kind, payload):
    return struct.pack(">I4s", 8 + len(payload), kind) + payload


def full_box(kind, version, flags, payload):
    return box(kind, struct.pack(">I", (version << 24) | flags) + payload)


def read_uint(data, at, size):
    return int.from_bytes(data[at:at + size], "big") if size else 0


def parse_iloc(payload):
    version = payload[0]
    offset_size, length_size = payload[4] >> 4, payload[4] & 15
    base_size, index_size = payload[5] >> 4, payload[5] & 15
    at = 6
    id_size = 2 if version < 2 else 4
    count = read_uint(payload, at, id_size)
    at += id_size
    items = []
    for _ in range(count):
        item = {"id": read_uint(payload, at, id_size)}
        at += id_size
        item["method"] = 0
        if version in (1, 2):
            item["method"] = read_uint(payload, at, 2) & 15
            at += 2
        item["reference"] = read_uint(payload, at, 2)
        at += 2
        item["base"] = read_uint(payload, at, base_size)
        at += base_size
        extents = []
        extent_count = read_uint(payload, at, 2)
        at += 2
        for _ in range(extent_count):
            index = 0
            if version in (1, 2) and index_size:
                index = read_uint(payload, at, index_size)
                at += index_size
            offset = read_uint(payload, at, offset_size)
            at += offset_size
            length = read_uint(payload, at, length_size)
            at += length_size
            extents.append((index, offset, length))
        item["extents"] = extents
        items.append(item)
    return version, (offset_size, length_size, base_size, index_size), items


def write_iloc(version, sizes, items):
    offset_size, length_size, base_size, index_size = sizes
    id_size = 2 if version < 2 else 4
    out = bytes([(offset_size << 4) | length_size, (base_size << 4) | index_size])
    out += len(items).to_bytes(id_size, "big")
    for item in items:
        out += item["id"].to_bytes(id_size, "big")
        if version in (1, 2):
            out += item["method"].to_bytes(2, "big")
        out += item["reference"].to_bytes(2, "big") + item["base"].to_bytes(base_size, "big")
        out += len(item["extents"]).to_bytes(2, "big")
        for index, offset, length in item["extents"]:
            if version in (1, 2) and index_size:
                out += index.to_bytes(index_size, "big")
            out += offset.to_bytes(offset_size, "big") + length.to_bytes(length_size, "big")
    return full_box(b"iloc", version, 0, out)


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    source, rows, columns, width, height, target = sys.argv[1:]
    rows, columns, width, height = int(rows), int(columns), int(width), int(height)
    data = open(source, "rb").read()
    top = {kind: (start, end, payload) for kind, start, end, payload in boxes(data, 0, len(data))}
    meta_start, meta_end, meta_payload = top[b"meta"]
    mdat_start, mdat_end, _ = top[b"mdat"]
    if not meta_end <= mdat_start:
        sys.exit("heif_grid.py: the meta box must come before the mdat box")
    children = {kind: (start, end, payload)
                for kind, start, end, payload in boxes(data, meta_payload + 4, meta_end)}

    iinf_start, iinf_end, iinf_payload = children[b"iinf"]
    if data[iinf_payload] != 0:
        sys.exit("heif_grid.py: iinf version 0 expected")
    entries = [data[start:end] for _, start, end, _ in boxes(data, iinf_payload + 6, iinf_end)]
    tiles = [struct.unpack(">H", entry[12:14])[0] for entry in entries]
    if len(tiles) != rows * columns:
        sys.exit(f"heif_grid.py: {len(tiles)} pictures for {rows} x {columns} tiles")
    grid = max(tiles) + 1
    # Each tile hidden (flag 1 of its infe), the grid item after them.
    hidden = [entry[:9] + b"\x00\x00\x01" + entry[12:] for entry in entries]
    grid_entry = full_box(b"infe", 2, 0, struct.pack(">HH4s", grid, 0, b"grid") + b"\x00")
    iinf = full_box(b"iinf", 0, 0, struct.pack(">H", len(entries) + 1) +
                    b"".join(hidden) + grid_entry)

    pitm = full_box(b"pitm", 0, 0, struct.pack(">H", grid))
    iref = full_box(b"iref", 0, 0, box(b"dimg", struct.pack(">HH", grid, len(tiles)) +
                                       b"".join(struct.pack(">H", tile) for tile in tiles)))

    iprp_start, iprp_end, iprp_payload = children[b"iprp"]
    iprp = {kind: (start, end, payload)
            for kind, start, end, payload in boxes(data, iprp_payload, iprp_end)}
    ipco_start, ipco_end, ipco_payload = iprp[b"ipco"]
    properties = boxes(data, ipco_payload, ipco_end)
    ispe = full_box(b"ispe", 0, 0, struct.pack(">II", width, height))
    ipco = box(b"ipco", data[ipco_payload:ipco_end] + ispe)
    ispe_index = len(properties) + 1
    ipma_start, ipma_end, ipma_payload = iprp[b"ipma"]
    ipma_version, ipma_flags = data[ipma_payload], read_uint(data, ipma_payload + 1, 3)
    if ipma_version != 0:
        sys.exit("heif_grid.py: ipma version 0 expected")
    count = read_uint(data, ipma_payload + 4, 4)
    wide = ipma_flags & 1
    # The grid shows the colours its tiles say they hold: it carries the first tile's
    # colour box (the tiles keep theirs too).
    colour = []
    at = ipma_payload + 8
    for _ in range(count):
        item, associations = struct.unpack(">HB", data[at:at + 3])
        at += 3
        for _ in range(associations):
            value = read_uint(data, at, 2 if wide else 1)
            at += 2 if wide else 1
            index = value & (0x7FFF if wide else 0x7F)
            if item == tiles[0] and index and properties[index - 1][0] == b"colr":
                colour.append(index)
    association = b"".join(
        (0x8000 | index).to_bytes(2, "big") if wide else bytes([0x80 | index])
        for index in [ispe_index] + colour)
    ipma = full_box(b"ipma", 0, ipma_flags, struct.pack(">I", count + 1) +
                    data[ipma_payload + 8:ipma_end] +
                    struct.pack(">HB", grid, 1 + len(colour)) + association)
    iprp_box = box(b"iprp", ipco + ipma)

    version, sizes, items = parse_iloc(data[children[b"iloc"][2]:children[b"iloc"][1]])
    if any(item["method"] != 0 or item["reference"] != 0 for item in items):
        sys.exit("heif_grid.py: only items in this file's mdat are handled")
    grid_data = struct.pack(">BBBBHH", 0, 0, rows - 1, columns - 1, width, height)
    items.append({"id": grid, "method": 0, "reference": 0, "base": 0,
                  "extents": [(0, 0, len(grid_data))]})

    def assemble(shift):
        """The meta box with every offset into the mdat moved by shift bytes."""
        moved = []
        for item in items:
            extents = item["extents"]
            if item["id"] == grid:
                extents = [(0, mdat_end + shift, len(grid_data))]
            elif item["base"]:
                item = dict(item, base=item["base"] + shift)
            else:
                extents = [(index, offset + shift, length) for index, offset, length in extents]
            moved.append(dict(item, extents=extents))
        kept = b"".join(data[start:end] for kind, (start, end, _) in children.items()
                        if kind not in (b"pitm", b"iloc", b"iinf", b"iprp", b"iref"))
        return full_box(b"meta", 0, 0, kept + pitm + write_iloc(version, sizes, moved) + iinf +
                        iref + iprp_box)

    meta = assemble(0)
    meta = assemble(len(meta) - (meta_end - meta_start))
    between = data[meta_end:mdat_start]
    mdat = data[mdat_start:mdat_end] + grid_data
    mdat = struct.pack(">I", len(mdat)) + mdat[4:]
    with open(target, "wb") as out:
        out.write(data[:meta_start] + meta + between + mdat + data[mdat_end:])


if __name__ == "__main__":
    main()
