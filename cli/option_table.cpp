/*
 * Holds the option table and the longer help texts as constants, which the help text, the man page
 * and the completion script are built from. The texts are marked with TrMark here and translated
 * by Tr when they are printed, because the arrays are fixed at compile time and the language is
 * chosen at run time. The functions at the end hand out views of these arrays, and the order of
 * the entries is the order in which they are printed.
 */
#include "cli/option_table.h"

#include <array>

#include "cli/translation.h"

namespace bj::cli {

namespace {

constexpr std::array kOptions{
    OptionSpec{OptionId::kQuality, 'q', "quality", ValueKind::kNumber, "N",
               TrMark("JPEG 图像质量，10 到 99，默认 60；有 -S 时为可用的最高质量。")},
    OptionSpec{OptionId::kTargetSize, 'S', "target-size", ValueKind::kSize, "SIZE",
               TrMark("每个输出文件不超过 SIZE（如 200K、1.5M，或字节数；1K = 1024 字节），照片信息\n"
                      "计算在内：选用不超过 -q 的最高质量；质量 30 仍超过时，按比例缩小图片。")},
    OptionSpec{OptionId::kMaxWidth, '\0', "max-width", ValueKind::kNumber, "N",
               TrMark("比 N 像素宽的图片先缩小到 N 像素宽，高度按原图比例。")},
    OptionSpec{OptionId::kMaxHeight, '\0', "max-height", ValueKind::kNumber, "N",
               TrMark("与 --max-width 一起使用：缩小的图片高度固定为 N 像素，不保持原图比例。")},
    OptionSpec{OptionId::kMinSize, '\0', "min-size", ValueKind::kNumber, "KB",
               TrMark("大小按千字节四舍五入取整后小于 KB 的图片跳过（与窗口程序的规则相同）；0 和 1 表示不过滤。")},
    OptionSpec{OptionId::kJobs, 'j', "jobs", ValueKind::kNumber, "N",
               TrMark("同时转换的文件数，默认为处理器个数；0 表示不限。")},
    OptionSpec{OptionId::kOutput, 'o', "output", ValueKind::kFolder, "DIR",
               TrMark("输出目录，不存在时自动创建。没有 --in-place 时必须给出。")},
    OptionSpec{OptionId::kInPlace, '\0', "in-place", ValueKind::kNone, "",
               TrMark("输出写在原图旁边：.jpg 原图被覆盖。")},
    OptionSpec{
        OptionId::kRecursive, 'r', "recursive", ValueKind::kNone, "",
        TrMark("也处理子目录（隐藏目录除外，不跟随链接），整个目录树一批处理，输出保持同样的目录结构。")},
    OptionSpec{OptionId::kKeepMetadata, '\0', "keep-metadata", ValueKind::kNone, "",
               TrMark("保留照片信息（Exif、XMP、IPTC）。默认不保留。")},
    OptionSpec{OptionId::kKeepLarger, '\0', "keep-larger", ValueKind::kNone, "",
               TrMark("压缩后比原图更大时也写入压缩结果。默认保留原图。")},
    OptionSpec{OptionId::kNewDates, '\0', "new-dates", ValueKind::kNone, "",
               TrMark("输出文件的日期为写入的时间。默认保留原图的修改和访问时间。")},
    OptionSpec{OptionId::kSettings, '\0', "settings", ValueKind::kNone, "",
               TrMark("以窗口程序保存的设置为默认值，见“窗口的设置”；命令行上给出的选项优先。")},
    OptionSpec{OptionId::kSkipExisting, '\0', "skip-existing", ValueKind::kNone, "",
               TrMark("输出文件已存在且比原图新时跳过该图片。")},
    OptionSpec{OptionId::kDryRun, 'n', "dry-run", ValueKind::kNone, "",
               TrMark("只列出将要做的事，不转换、不写任何文件。")},
    OptionSpec{OptionId::kJson, '\0', "json", ValueKind::kNone, "",
               TrMark("标准输出改为 JSON Lines：每个文件一个对象，最后一个汇总对象。")},
    OptionSpec{OptionId::kShard, '\0', "shard", ValueKind::kShard, "K/N",
               TrMark("只处理 N 份中的第 K 份（0 <= K < N），见“分片”。")},
    OptionSpec{OptionId::kShards, '\0', "shards", ValueKind::kNumber, "N",
               TrMark("分成 N 份，本次为第几份由 JOB_COMPLETION_INDEX 或 Slurm 的变量给出，见“分片”。")},
    OptionSpec{OptionId::kHelp, 'h', "help", ValueKind::kNone, "", TrMark("显示本帮助并退出。")},
    OptionSpec{OptionId::kVersion, '\0', "version", ValueKind::kNone, "", TrMark("显示版本并退出。")},
};

// The help text prints these line breaks as they are, while the man page refills the paragraph, so
// break a line after a Chinese character or where a space would be right. The array size is
// written out by hand: one entry too many does not compile, but one too few leaves an empty
// paragraph at the end without an error.
constexpr std::array<std::string_view, 2> kDescription{
    TrMark("把图片（JPEG、PNG）重新压缩为指定质量的 JPEG 文件，可先缩小。每个文件由一个独立的\n"
      "工作进程转换，与窗口程序使用同一引擎、同一规则和同样的状态文字。"),
    TrMark("PATH 可以是图片文件或目录。目录中列出 *.jpg *.jpeg *.jpe *.jfif 和 *.png（扩展名\n"
      "不分大小写，按文件管理器的自然顺序，先 JPEG 后 PNG）；-r 时包括子目录（一个目录\n"
      "一个目录地列出，先列目录自己的图片；隐藏目录和指向目录的链接不进入），整个目录树\n"
      "作为一批处理，输出在输出目录中保持相同的目录结构。输出为原名加 .jpg；同一输出目录\n"
      "中同名冲突时后者写为 名称_1.jpg。输出带有原图的修改和访问时间（--new-dates 除外），\n"
      "先写入隐藏的临时文件，完成并设好日期后才改名，所以任何时候都不会留下写了一半的文件。"),
};

// The second entry begins with two spaces, so its columns are kept as written. In the third, four
// backslashes in the source are two for the reader, and Roff writes each of them as \e for the man
// page.
constexpr std::array<std::string_view, 3> kOutputParagraphs{
    TrMark("每处理完一个文件，标准输出写一行，字段以制表符分隔："),
    TrMark("  路径  结果  原大小  新大小  状态"),
    TrMark("路径为命令行给出的路径（目录下的文件为 目录/相对路径），按文件系统中的原始字节输出，\n"
      "其中的反斜杠、制表符、换行和回车写为 \\\\ \\t \\n \\r。结果为 converted、skipped 或\n"
      "failed（-n 时为 would-convert 或 would-skip）。大小以字节计，没有时为 -。状态为窗口\n"
      "中显示的状态或失败原因，用用户的语言（-n 时为输出路径）。终端上，标准错误显示\n"
      "进度行；结束时标准错误写出汇总：转换、跳过、失败的个数，节省的字节数和用时。"),
};

// The reason words listed here are those that scripts match in FileStatus::reason. They are
// repeated by hand, so a new or renamed word must be entered here too.
constexpr std::array<std::string_view, 3> kJsonParagraphs{
    TrMark("每个文件一个对象：{\"type\":\"file\",\"path\":…,\"outcome\":…,\"bytes_before\":…,\n"
      "\"bytes_after\":…,\"status\":…}，没有的大小为 null；有 -S 时另有 \"quality\"（选用的\n"
      "质量），图片被缩小时还有 \"width\" 和 \"height\"；最后一个对象为\n"
      "{\"type\":\"summary\",\"converted\":…,\"skipped\":…,\"failed\":…,\"bytes_before\":…,\n"
      "\"bytes_after\":…,\"bytes_saved\":…,\"seconds\":…,\"interrupted\":…}。"),
    TrMark("文件名不是 UTF-8 时，\"path\" 中无法解码的字节写为 U+FFFD，另加 \"path_base64\"\n"
      "字段，以 base64 给出原始字节。"),
    TrMark("失败的文件和保留原图的文件另有 \"reason\" 字段（在 \"status\" 之后），是不随语言\n"
      "改变的英文原因：damaged、unsupported、unreadable、missing、unwritable、disk-full、\n"
      "too-large、over-size-limit、out-of-memory、encode-failed、encode-out-of-memory、\n"
      "bad-parameters、unknown、worker-failed、folder-name-not-utf8（失败），kept-smaller、\n"
      "kept-at-quality（保留原图）。"),
};

// An example of the Slurm rule described here: in an array numbered 5 to 8, task 7 has K = 7 - 5 =
// 2, with N = 4.
constexpr std::array<std::string_view, 3> kShardParagraphs{
    TrMark("分片把同一批文件分给多台机器，无需协调、互不重叠：一个文件属于第\n"
      "FNV-1a-64(相对路径) mod N 份。相对路径是文件相对于命令行所给目录的路径（按原始字节，\n"
      "以 / 分隔）；直接给出的文件用命令行上的写法。"),
    TrMark("只有给出 --shard 或 --shards 时才分片：没有这两个选项时处理全部文件，即使在 Slurm\n"
      "作业数组或 Kubernetes Indexed Job 中。--shards N 时 K 取 JOB_COMPLETION_INDEX\n"
      "（Kubernetes Indexed Job），或 SLURM_ARRAY_TASK_ID 减 SLURM_ARRAY_TASK_MIN（Slurm\n"
      "作业数组，须为连续编号，N 通常为 \"$SLURM_ARRAY_TASK_COUNT\"）。值无效或 K 不在 0 到\n"
      "N-1 之间是用法错误。"),
    TrMark("--skip-existing 跳过输出已存在且比原图新的文件，中断或节点丢失后重新运行只处理剩下的。"),
};

// The precedence described here is made by ApplyOptions in cli/job_choices.cpp. There --max-width
// alone turns keepAspect on, and together with --max-height turns it off, whatever the window
// saved.
constexpr std::array<std::string_view, 2> kSettingsParagraphs{
    TrMark("--settings 取窗口程序上次关闭时保存的图像质量、修改图片尺寸、最大宽度、最大高度、\n"
      "保持宽高比例、最小文件大小、线程数、保留照片信息、压缩后更大则保留原图和保留原图\n"
      "日期，不取目录。设置文件与窗口程序相同：$XDG_CONFIG_HOME/batchjpeg/tavrel.ini，\n"
      "默认为 ~/.config/batchjpeg/tavrel.ini。保存的值按窗口程序读取时的规则使用（例如\n"
      "图像质量落在 10 到 99 之间）。"),
    TrMark("命令行上同时给出的选项优先于保存的设置：-q、--max-width（此时高度按 --max-height\n"
      "固定，否则按比例）、--min-size、-j 替换相应的值，--keep-metadata、--keep-larger 和\n"
      "--new-dates 打开相应的选择。设置文件不存在时（窗口程序从未保存过设置）使用窗口\n"
      "程序的默认设置，并在标准错误说明一次；文件存在但无法读取是错误，退出状态为 2。"),
};

// The whole table is one paragraph, since IsVerbatim looks only at its first two characters and
// the man page would put space between separate ones. 1 and 2 are kExitFailed and kExitUsage in
// cli/main.cpp; 130 and 143 follow the shell's custom of 128 plus the signal number, 2 for SIGINT
// and 15 for SIGTERM.
constexpr std::array<std::string_view, 1> kExitParagraphs{
    TrMark("  0    每个文件都成功或被跳过\n"
      "  1    有文件失败，或保存目录无法创建或写入（开始转换之前说明一次）\n"
      "  2    用法错误，输出会覆盖原图而没有 --in-place，或 --settings 的设置文件无法读取\n"
      "       （标准错误写出一行说明）\n"
      "  130  被 Ctrl-C 中断：第一次 Ctrl-C 不再开始新文件，等正在转换的文件完成后写出汇总；\n"
      "       第二次立即结束程序，并结束正在运行的工作进程，不留下写了一半的文件\n"
      "  143  被 SIGTERM 中断（kill、systemd、Kubernetes、Slurm），与 Ctrl-C 相同；\n"
      "       两次信号时以第一次为准"),
};

// Commands read the same in every language, so they carry no TrMark. The two leading spaces keep
// each one on its own line in the man page, not filled into a paragraph.
constexpr std::array<std::string_view, 5> kExampleParagraphs{
    "  batchjpeg-cli -q 70 --max-width 1600 -o ~/small ~/Pictures/trip",
    "  batchjpeg-cli -r --in-place ~/Pictures",
    "  batchjpeg-cli -S 200K -q 90 -o ~/upload ~/Pictures/passport",
    "  batchjpeg-cli --json -o out photos | jq -r 'select(.outcome==\"failed\") | .path'",
    "  batchjpeg-cli --shard 0/3 -r -o /shared/out /shared/photos",
};

// The help of --shard, --shards and --settings refers to two of these titles by their wording, so
// renaming such a section means changing those texts as well. The help text adds a colon after a
// title; the man page uses it bare as a heading.
constexpr std::array kSections{
    HelpSection{TrMark("输出"), kOutputParagraphs},   HelpSection{"JSON Lines", kJsonParagraphs},
    HelpSection{TrMark("分片"), kShardParagraphs},    HelpSection{TrMark("窗口的设置"), kSettingsParagraphs},
    HelpSection{TrMark("退出状态"), kExitParagraphs}, HelpSection{TrMark("示例"), kExampleParagraphs},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const OptionSpec> OptionTable() { return kOptions; }

// Returned untranslated, like the texts of the other functions here; the caller passes it to Tr.
std::string_view ProgramSummary() { return TrMark("批量压缩图片为 JPEG"); }

std::span<const std::string_view> ProgramDescription() { return kDescription; }

std::span<const HelpSection> HelpSections() { return kSections; }

}  // namespace bj::cli
