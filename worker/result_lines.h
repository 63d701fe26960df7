// Result lines: what a worker reports for its job, and how the main program finds and
// consumes its row's line in the result box. The box holds any number of lines, each
// ending with CR LF, in no particular order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "imaging/convert/convert.h"
#include "platform/text.h"

namespace bj::worker {

// Marks a text of the status table below for the front ends' translations: xgettext
// (the command line) and lupdate (the window) both take ResultText as a keyword.
// lupdate files the texts under this namespace's name, the context the window looks
// them up in; the table is a plain array, as lupdate reads the braces of a std::array's
// initialiser as a scope of their own.
constexpr std::string_view ResultText(std::string_view chinese) { return chinese; }

// What a result line says for a code beyond success: the reason a failure gives, or
// the note a success that kept its original adds after its size.
struct ResultStatus {
  std::int32_t code;
  // As the worker writes it, byte for byte: the line is data that the front ends read
  // back. Each shows it in its user's language, this Chinese being the key.
  std::string_view text;
  // The command line's word for it in its --json output, the same in every language.
  std::string_view word;

  bool operator==(const ResultStatus&) const = default;
};

inline constexpr ResultStatus kResultStatuses[] = {
    ResultStatus{imaging::kConvertUnknown, ResultText("未知错误"), "unknown"},
    ResultStatus{imaging::kConvertNoSource, ResultText("文件不存在"), "missing"},
    ResultStatus{imaging::kConvertOutOfMemory, ResultText("系统资源不足"), "out-of-memory"},
    ResultStatus{imaging::kConvertUnsupported, ResultText("该文件格式不被支持"), "unsupported"},
    ResultStatus{imaging::kConvertEncodeError, ResultText("编码时出错"), "encode-failed"},
    ResultStatus{imaging::kConvertEncodeOutOfMemory, ResultText("编码时系统资源不足"),
                 "encode-out-of-memory"},
    ResultStatus{imaging::kConvertBadParameter, ResultText("编码参数错误"), "bad-parameters"},
    ResultStatus{imaging::kConvertCannotWrite, ResultText("无法写入保存目录"), "unwritable"},
    ResultStatus{imaging::kConvertDiskFull, ResultText("磁盘空间不足"), "disk-full"},
    ResultStatus{imaging::kConvertDamaged, ResultText("文件已损坏"), "damaged"},
    ResultStatus{imaging::kConvertUnreadable, ResultText("无法读取文件"), "unreadable"},
    ResultStatus{imaging::kConvertTooLarge, ResultText("图片尺寸过大"), "too-large"},
    ResultStatus{imaging::kConvertBeyondLimit, ResultText("无法压缩到限定大小"), "over-size-limit"},
    ResultStatus{imaging::kConvertKeptOriginal, ResultText("（原图更小，已保留）"), "kept-smaller"},
    ResultStatus{imaging::kConvertAlreadyAtQuality, ResultText("（已是目标质量，已保留）"),
                 "kept-at-quality"},
};

// The status of code; none for a plain success (1) or a code no conversion gives.
std::optional<ResultStatus> ResultStatusOf(std::int32_t code);

// The reason text for a failure's result code; "未知错误" for any other code.
Text ErrorMessage(std::int32_t code);

// What a size limit chose for a JPEG it wrote.
struct SizeChoice {
  std::int32_t quality = 0;
  // The size the picture was scaled down to; 0 x 0 when it was not.
  std::int32_t width = 0;
  std::int32_t height = 0;

  bool operator==(const SizeChoice&) const = default;
};

// row, TAB, then "    处理成功！<KB> KB" for code 1, the same followed by
// "（原图更小，已保留）" for code 2 (the original kept, its conversion larger) or
// "（已是目标质量，已保留）" for code 3 (the original kept, already at the quality), or
// "失败！原因：<reason>" otherwise; no CR LF. A size that cannot be read is passed as -1 and shows as 0 KB.
// A JPEG that a size limit chose (code 1) says so after its size: "（质量 47）", or
// "（质量 30，缩小为 1600×1200）" when it was scaled down.
Text FormatResultLine(std::int32_t row, std::int32_t code, std::int64_t outputSizeBytes,
                      const std::optional<SizeChoice>& choice = std::nullopt);

// "（质量 47）", or "（质量 30，缩小为 1600×1200）" for a picture scaled down.
Text SizeChoiceText(const SizeChoice& choice);

// The size limit's choice that a status text shows; none when it shows none.
std::optional<SizeChoice> ParseSizeChoice(std::string_view message);

// A status message read back into what it reports, so that a front end can show it in
// its user's language while the line itself stays as the worker wrote it.
struct ResultMessage {
  std::int32_t code = 0;                            // 1 to 3 for a success, else the failure's code
  std::int64_t kilobytes = 0;                       // the size a success shows
  Text reason = {};                                 // a failure's reason text, as ErrorMessage gives it
  std::optional<SizeChoice> choice = std::nullopt;  // what a size limit chose for a success (code 1)

  bool operator==(const ResultMessage&) const = default;
};

// The message of FormatResultLine's line for its code and size; nullopt for any other
// text. A reason no code gives is code 0 with that reason.
std::optional<ResultMessage> ParseResultMessage(std::string_view message);

struct ResultLine {
  Text line;     // the whole line, without its CR LF
  Text message;  // its second field: the row's status text

  bool operator==(const ResultLine&) const = default;
};

// The first line of the box that is row's result line: split at TAB it has exactly two
// fields, and the first is row in decimal, byte for byte.
std::optional<ResultLine> FindResultLine(std::string_view box, std::int32_t row);

bool IsSuccessMessage(std::string_view message);

// The box without every whole line equal to line, each with the CR LF that ends it;
// every other byte stays as it was.
Text RemoveWholeLines(std::string_view box, std::string_view line);

}  // namespace bj::worker
