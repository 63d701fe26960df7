// The edit box's event rules: writes raise text-changed exactly once, typing raises it
// per edit, the integer mode filters typing and normalises the text on losing focus
// before the lost-focus handler runs, and the byte limit binds typing only.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "main/toolkit/qt_text.h"
#include "tests/ui/toolkit_fixture.h"

namespace bj::ui::testing {
namespace {

using EditBoxTest = ToolkitTest;

TEST_F(EditBoxTest, EveryWriteRaisesTextChangedOnceEvenWhenTheTextStaysTheSame) {
  Count("文字框", Event::TextChanged);
  toolkit_.SetText("文字框", "abc");
  toolkit_.SetText("文字框", "abc");
  EXPECT_EQ(Counted("文字框", Event::TextChanged), 2);
  EXPECT_EQ(toolkit_.GetText("文字框"), "abc");
}

TEST_F(EditBoxTest, TypingRaisesTextChangedPerKeystroke) {
  Count("文字框", Event::TextChanged);
  QTest::keyClicks(Widget("文字框"), "ab");
  EXPECT_EQ(Counted("文字框", Event::TextChanged), 2);
  EXPECT_EQ(toolkit_.GetText("文字框"), "ab");
}

TEST_F(EditBoxTest, TheHandlerSeesTheWrittenText) {
  Text seen;
  toolkit_.On("文字框", Event::TextChanged, [&] { seen = toolkit_.GetText("文字框"); });
  toolkit_.SetText("文字框", "中文");
  EXPECT_EQ(seen, "中文");
}

TEST_F(EditBoxTest, IntegerModeIgnoresTypedCharactersOtherThanMinusAndDigits) {
  QTest::keyClicks(Widget("整数框"), "a-1b2 ");
  EXPECT_EQ(toolkit_.GetText("整数框"), "-12");
}

TEST_F(EditBoxTest, IntegerModeStillTakesEditingKeys) {
  QTest::keyClicks(Widget("整数框"), "123");
  QTest::keyClick(Widget("整数框"), Qt::Key_Backspace);
  EXPECT_EQ(toolkit_.GetText("整数框"), "12");
}

struct Normalisation {
  const char* written;
  const char* expected;
};

class IntegerFocusLossTest : public ToolkitTest,
                             public ::testing::WithParamInterface<Normalisation> {};

TEST_P(IntegerFocusLossTest, TextBecomesItsValueBeforeTheLostFocusHandlerRuns) {
  const Normalisation& c = GetParam();
  toolkit_.SetText("整数框", c.written);
  Text seenByHandler = "not run";
  toolkit_.On("整数框", Event::LostFocus, [&] { seenByHandler = toolkit_.GetText("整数框"); });
  toolkit_.Focus("整数框");
  ASSERT_TRUE(Widget("整数框")->hasFocus());
  toolkit_.Focus("文字框");
  EXPECT_EQ(seenByHandler, c.expected);
  EXPECT_EQ(toolkit_.GetText("整数框"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerFocusLossTest,
                         ::testing::Values(Normalisation{"007", "7"}, Normalisation{"0", ""},
                                           Normalisation{"99999999999", "2147483647"},
                                           Normalisation{"-99999999999", "-2147483648"},
                                           Normalisation{"12abc", "12"},
                                           Normalisation{"abc", ""},
                                           Normalisation{"", ""},
                                           Normalisation{"-5", "-5"}));

TEST_F(EditBoxTest, NormalisingRaisesTextChangedOnlyWhenTheTextChanges) {
  Count("整数框", Event::TextChanged);
  toolkit_.SetText("整数框", "42");
  toolkit_.Focus("整数框");
  toolkit_.Focus("文字框");
  EXPECT_EQ(Counted("整数框", Event::TextChanged), 1);  // the write alone
  toolkit_.SetText("整数框", "042");
  toolkit_.Focus("整数框");
  toolkit_.Focus("文字框");
  EXPECT_EQ(Counted("整数框", Event::TextChanged), 3);  // the write, then "42"
}

TEST_F(EditBoxTest, PlainBoxKeepsItsTextOnFocusLoss) {
  Count("文字框", Event::LostFocus);
  toolkit_.SetText("文字框", "007");
  toolkit_.Focus("文字框");
  toolkit_.Focus("整数框");
  EXPECT_EQ(toolkit_.GetText("文字框"), "007");
  EXPECT_EQ(Counted("文字框", Event::LostFocus), 1);
}

TEST_F(EditBoxTest, ByteLimitCountsProgramBytesAndBindsTypingOnly) {
  // "中" is two bytes: two of them fill the four-byte limit.
  TypeText(Widget("文字框"), QStringLiteral("中中x"));
  EXPECT_EQ(toolkit_.GetText("文字框"), "中中");
  toolkit_.SetText("文字框", "abcdef");
  EXPECT_EQ(toolkit_.GetText("文字框"), "abcdef");
  QTest::keyClick(Widget("文字框"), Qt::Key_Backspace);  // shortening stays possible
  EXPECT_EQ(toolkit_.GetText("文字框"), "abcde");
  QTest::keyClicks(Widget("文字框"), "g");
  EXPECT_EQ(toolkit_.GetText("文字框"), "abcde");
}

TEST_F(EditBoxTest, KeyPressedReportsTheKeyCode) {
  std::vector<int> codes;
  toolkit_.On("文字框", Event::KeyPressed, [&] { codes.push_back(toolkit_.LastKeyCode()); });
  QTest::keyClick(Widget("文字框"), Qt::Key_Return);
  QTest::keyClick(Widget("文字框"), Qt::Key_A);
  QTest::keyClick(Widget("文字框"), Qt::Key_7);
  EXPECT_EQ(codes, (std::vector<int>{13, 'A', '7'}));
}

TEST_F(EditBoxTest, MultiLineBoxKeepsLineEndsAndInsertsAtTheInsertionPoint) {
  toolkit_.AppendText("结果框", "1\t成功\r\n");
  toolkit_.ReplaceSelection("结果框", "2\t失败\r\n");
  EXPECT_EQ(toolkit_.GetText("结果框"), "1\t成功\r\n2\t失败\r\n");
  // A write puts the insertion point at the start, so the next line goes first.
  toolkit_.SetText("结果框", "3\tx\r\n");
  toolkit_.ReplaceSelection("结果框", "4\ty\r\n");
  EXPECT_EQ(toolkit_.GetText("结果框"), "4\ty\r\n3\tx\r\n");
}

// The view shows the held text with its line ends folded, whether it was written while
// the box could be seen or while it was hidden (the view then catches up on showing),
// and what a user types into the shown box is taken in with CR LF line ends.
TEST_F(EditBoxTest, MultiLineViewShowsTheHeldTextWhenItCanBeSeen) {
  auto* view = Widget("结果框")->findChild<QPlainTextEdit*>();
  ASSERT_NE(view, nullptr);
  toolkit_.SetText("结果框", "1\t成功\r\n");
  EXPECT_EQ(view->toPlainText(), ToQString("1\t成功\n"));

  Widget("结果框")->hide();
  toolkit_.AppendText("结果框", "2\t失败\r\n");
  EXPECT_EQ(toolkit_.GetText("结果框"), "1\t成功\r\n2\t失败\r\n");
  Widget("结果框")->show();
  EXPECT_EQ(view->toPlainText(), ToQString("1\t成功\n2\t失败\n"));

  view->moveCursor(QTextCursor::End);
  QTest::keyClicks(view, "3");
  EXPECT_EQ(toolkit_.GetText("结果框"), "1\t成功\r\n2\t失败\r\n3");
}

TEST_F(EditBoxTest, SingleLineAppendAndReplaceSelection) {
  Count("文字框", Event::TextChanged);
  toolkit_.SetText("文字框", "ab");
  toolkit_.AppendText("文字框", "cd");
  EXPECT_EQ(toolkit_.GetText("文字框"), "abcd");
  auto* edit = static_cast<QLineEdit*>(Widget("文字框"));
  edit->setSelection(1, 2);
  toolkit_.ReplaceSelection("文字框", "XYZ");
  EXPECT_EQ(toolkit_.GetText("文字框"), "aXYZd");
  EXPECT_EQ(Counted("文字框", Event::TextChanged), 3);
}

}  // namespace
}  // namespace bj::ui::testing
