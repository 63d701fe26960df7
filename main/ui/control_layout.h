// A control as a window's layout describes it: the data a form is built from.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bj::ui {

enum class ControlKind {
  EditBox,
  Button,
  CheckBox,
  Slider,
  ListView,
  PictureBox,
  GroupBox,
  Label,
  TransparentLabel,
  Canvas,
  ProgressBar,
};

enum class Align { Left, Center, Right };

// Borders as the layout names them; how each looks is the control's business.
enum class Border { None, SingleLine, Sunken };

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// How a control of the window itself follows the window growing past the size it
// opens at, in one direction: it keeps its place and size, stretches to take the
// room gained, or moves along with the far edge.
enum class Follow { Stay, Stretch, Move };

struct ListColumn {
  std::string_view header{};
  int width = 0;
};

struct ControlLayout {
  std::string_view name{};
  ControlKind kind = ControlKind::Label;
  std::string_view container{};  // empty: the window itself
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string_view text{};
  bool hidden = false;
  bool disabled = false;
  bool checked = false;        // check box
  bool multiLine = false;      // edit box
  bool integerInput = false;   // edit box
  int maxBytes = 0;            // edit box: longest text a user can type, 0 for no limit
  Align align = Align::Left;
  Border border = Border::None;
  int fontPixels = 0;          // 0: the application font's size
  bool bold = false;
  std::string_view fontFace{};   // empty: the application font's face
  std::optional<Rgb> textColour{};
  std::optional<Rgb> backColour{};
  int minimum = 0;             // slider, progress bar
  int maximum = 0;
  int position = 0;
  const ListColumn* columns = nullptr;  // list view; the last column takes any width gained
  int columnCount = 0;
  Follow followWidth = Follow::Stay;
  Follow followHeight = Follow::Stay;
};

}  // namespace bj::ui
