// The main window as laid out: frame, start states, the kinds in layout order the
// settings file relies on, stacking, and every caption fitting its box.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QTreeWidget>

#include "main/ui/control_layout.h"
#include "main/ui/main_window_layout.h"
#include "tests/ui/main_window_fixture.h"

namespace bj::ui::testing {
namespace {

using namespace names;

TEST_F(MainWindowTest, FrameIsFixedCentredAndCaptioned) {
  EXPECT_EQ(toolkit().GetText(kMainWindow), "图片批量压缩处理   【支持格式 JPG、PNG】");
  EXPECT_EQ(toolkit().GetWidth(kMainWindow), 640);
  EXPECT_EQ(toolkit().GetHeight(kMainWindow), 520);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Centred in the area the desktop leaves free, whose left edge need not be 0. With 1920 free
  // pixels from 0, the window starts at (1920 - 640) / 2 = 640.
  EXPECT_EQ(toolkit().GetLeft(kMainWindow), screen.x() + (screen.width() - 640) / 2);
  const Form* form = toolkit().MainForm();
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// SetHeight sets the outer height, frame included, while the form's own height is the room inside.
// That room has to end between 469 (237 + 232, the bottom of the list) and 480: the list stays
// whole and what lies below is cut off.
TEST_F(MainWindowTest, HeightOf501PutsTheResultBoxAndCanvasOutOfSight) {
  toolkit().SetHeight(kMainWindow, 501);
  const int clientHeight = toolkit().MainForm()->height();
  EXPECT_LE(clientHeight, 480);
  EXPECT_GE(clientHeight, 237 + 232);  // the list view still shows whole
}

struct StartState {
  std::string_view name;
  bool visible;
  bool enabled;
  std::string_view text;
};

// Visibility, enabled state and text are separate columns because they vary separately: the start
// and pause buttons are shown but disabled, while the result box and the two groups are enabled
// but hidden.
constexpr StartState kStartStates[] = {
    {kResultBox, false, true, ""},
    {kJumpGroup, false, true, "跳到指定行"},
    {kPreviewGroup, false, true, ""},
    {kStartButton, true, false, "开始处理"},
    {kPauseButton, true, false, "暂停"},
    {kMinimumSizeBox, true, true, "1"},
    {kThreadsBox, true, true, "1"},
    {kQualityBox, true, true, "60"},
    {kMaxHeightBox, true, true, "600"},
    {kMaxWidthBox, true, true, "600"},
    {kKeepAspectCheckBox, true, true, "根据宽度保持原图宽高比例"},
    {kListFillingLabel, true, true, "列表正在创建数据。。。"},
    {"标签7", true, true, "只处理图片大小大于        KB的图片"},
    {kPictureFolderBox, true, true, ""},
};

TEST_F(MainWindowTest, ControlsStartAsLaidOut) {
  for (const StartState& state : kStartStates) {
    // Names the control in a failure message, since the checks in the loop share the same lines.
    SCOPED_TRACE(std::string(state.name));
    EXPECT_EQ(toolkit().IsVisible(state.name), state.visible);
    EXPECT_EQ(toolkit().IsEnabled(state.name), state.enabled);
    EXPECT_EQ(toolkit().GetText(state.name), state.text);
  }
  EXPECT_EQ(toolkit().GetChecked(kKeepAspectCheckBox), 1);
  EXPECT_EQ(toolkit().GetChecked(kResizeCheckBox), 0);
  EXPECT_EQ(toolkit().GetChecked(kNoPreviewCheckBox), 0);
  EXPECT_EQ(toolkit().GetChecked(kKeepDatesCheckBox), 1);
  EXPECT_EQ(toolkit().GetChecked(kIncludeSubfoldersCheckBox), 0);
  // The slider has to start at the number its quality box shows, 60.
  EXPECT_EQ(toolkit().GetSliderPosition(kQualitySlider), 60);
  EXPECT_EQ(toolkit().RowCount(kFileList), 0);
  // Parents matter beyond position: in Qt, hiding a group also hides the controls inside it.
  EXPECT_EQ(Widget(kJumpBox)->parentWidget(), Widget(kJumpGroup));
  EXPECT_EQ(Widget(kSourcePicture)->parentWidget(), Widget(kPreviewGroup));
  EXPECT_EQ(Widget(kStartButton)->parentWidget(), Widget(kSettingsGroup));
  EXPECT_EQ(toolkit().GetLeft(kStartButton), 277);
  EXPECT_EQ(toolkit().GetTop(kStartButton), 110);
}

// The vectors are compared element by element, so a control that is added, removed or moved in the
// layout fails here even if the rest is right. The order is that of the layout and not of the
// names: 编辑框2 comes before 编辑框1.
TEST_F(MainWindowTest, KindsComeInLayoutOrder) {
  EXPECT_EQ(
      toolkit().FindControls(kKindCheckBox),
      (std::vector<Text>{"选择框1", "选择框保持宽高比例", "选择框修改尺寸", "选择框保留照片信息",
                         "选择框保留原图", "选择框限制文件大小", "选择框保留原图日期",
                         "选择框包含子文件夹"}));
  EXPECT_EQ(toolkit().FindControls(kKindEditBox),
            (std::vector<Text>{"编辑框2", "编辑框1", "编辑框文件大小", "编辑框线程",
                               "编辑框图像质量", "编辑框最大高度", "编辑框最大宽度",
                               "编辑框限制大小", "编辑框保存目录", "编辑框图片目录"}));
}

TEST_F(MainWindowTest, ListViewColumnsAndStyles) {
  auto* list = static_cast<QTreeWidget*>(Widget(kFileList));
  // Stops the test on a wrong count, because the checks below read columns 0 to 2.
  ASSERT_EQ(list->columnCount(), 3);
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("序号"));
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("文件"));
  EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("状态"));
  EXPECT_EQ(list->columnWidth(0), 66);
  EXPECT_EQ(list->columnWidth(1), 380);
  EXPECT_EQ(list->columnWidth(2), 155);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  // Sorting would move rows away from the indexes by which the handlers address them.
  EXPECT_FALSE(list->isSortingEnabled());
  // With equal colours the selected row looks the same when the window loses the focus.
  EXPECT_EQ(list->palette().color(QPalette::Inactive, QPalette::Highlight),
            list->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(MainWindowTest, GroupsLieAboveTheListAndTheFillingLabelBeneathIt) {
  // Qt keeps a widget's children in stacking order, so a place in this list tells what is drawn
  // over what. indexOf gives -1 for a widget that is not a direct child, so the comparisons count
  // on all four being children of the form.
  const QObjectList children = toolkit().MainForm()->children();
  const auto place = [&](std::string_view name) { return children.indexOf(Widget(name)); };
  // Later siblings are drawn over earlier ones.
  EXPECT_GT(place(kPreviewGroup), place(kFileList));
  EXPECT_GT(place(kJumpGroup), place(kFileList));
  EXPECT_LT(place(kListFillingLabel), place(kFileList));
}

TEST_F(MainWindowTest, TooltipsAreAttached) {
  EXPECT_EQ(Widget(kSourcePicture)->toolTip(), QStringLiteral("单击我可以放大图片查看"));
  EXPECT_EQ(Widget(kResultPicture)->toolTip(), QStringLiteral("单击我可以放大图片查看"));
  EXPECT_EQ(Widget(kThreadsBox)->toolTip(), QStringLiteral("比较耗CPU，注意控制线程"));
}

// The room a caption has inside its control.
int RoomFor(QWidget& widget) {
  // Must be tested before QAbstractButton, which a check box also is. The style is asked for the
  // contents rectangle because the check mark and its gap take room that differs from style to
  // style.
  if (auto* box = qobject_cast<QCheckBox*>(&widget)) {
    QStyleOptionButton option;
    // Copies the widget's rectangle and state into the option; the style works out the contents
    // rectangle from these.
    option.initFrom(box);
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return text.width();
  }
  if (qobject_cast<QGroupBox*>(&widget) != nullptr) return widget.width() - 16;
  if (qobject_cast<QAbstractButton*>(&widget) != nullptr) return widget.width() - 4;
  return widget.width();
}

// Gives an empty string for kinds without a caption, such as edit boxes and the list, and the
// caller skips those. Check boxes are served by the QAbstractButton branch.
QString CaptionOf(QWidget& widget) {
  if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(&widget)) return group->title();
  return {};
}

TEST_F(MainWindowTest, EveryCaptionFitsItsBox) {
  // Walks the layout table itself, so a control added there is checked without a change to this
  // test.
  for (const ControlLayout& entry : MainWindowLayout().controls) {
    QWidget* widget = Widget(entry.name);
    ASSERT_NE(widget, nullptr);
    const QString caption = CaptionOf(*widget);
    if (caption.isEmpty()) continue;
    const QFontMetrics metrics(widget->font());
    SCOPED_TRACE(caption.toStdString());
    EXPECT_LE(metrics.horizontalAdvance(caption), RoomFor(*widget));
    // Measures the height of the glyphs as drawn, not the font's line height, which holds extra
    // space and could exceed a low control although the text fits.
    EXPECT_LE(metrics.tightBoundingRect(caption).height(), widget->height());
    // Every glyph comes from a font that has it: no empty boxes for Chinese.
    for (QChar c : caption) EXPECT_TRUE(metrics.inFont(c)) << static_cast<int>(c.unicode());
  }
}

// The label's text has a run of spaces before KB, and the edit box lies over that gap. The box
// must therefore start no further left than the first space and end no further right than the K.
TEST_F(MainWindowTest, MinimumSizeBoxCoversTheGapInItsLabel) {
  auto* label = static_cast<QLabel*>(Widget("标签7"));
  const QString text = label->text();
  // Laid out as the label draws it, word spacing included.
  QTextLayout layout(text, label->font());
  // createLine is valid only between beginLayout and endLayout.
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  // cursorToX gives the left edge of the character within the line. Adding the label's x brings it
  // into the parent's coordinates, the ones the box's own x uses.
  const int kbAt = label->x() + static_cast<int>(line.cursorToX(static_cast<int>(text.indexOf(u'K'))));
  const int gapAt = label->x() + static_cast<int>(line.cursorToX(static_cast<int>(text.indexOf(u' '))));
  EXPECT_LE(line.naturalTextWidth(), label->width());
  const QWidget* box = Widget(kMinimumSizeBox);
  EXPECT_LE(gapAt, box->x());
  EXPECT_GE(kbAt, box->x() + box->width());
}

}  // namespace
}  // namespace bj::ui::testing
