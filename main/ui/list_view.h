// Report list view: a header row, full-row selection of at most one row, the
// selection kept visible without the focus, no grid, no sorting. Items are addressed
// by 0-based index; an index out of range reads as empty and writes nothing.
#pragma once

#include <QTreeWidget>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class ListView final : public QTreeWidget, public Control {
  Q_OBJECT

 public:
  ListView(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }

  int CurrentRow() const;           // -1 when no row is selected
  void SetCurrentRow(int index);    // selects and focuses the row; below 0 clears
  int AppendRow(std::string_view column0);
  void SetCell(int index, int column, std::string_view text);
  Text Cell(int index, int column) const;
  int RowCount() const { return topLevelItemCount(); }
  void DeleteAllRows() { clear(); }
  void ScrollToRow(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  EventSink sink_;
  int laidOutWidth_;
  int lastColumnWidth_;  // as laid out
};

}  // namespace bj::ui
