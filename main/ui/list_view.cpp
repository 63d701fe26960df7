/*
 * Shows a flat table on a QTreeWidget: each row is a top-level item, and its position is the index
 * callers use. Rows are appended with their first column and completed through SetCell. Qt's
 * bounds-checked item lookup turns a bad row index into a null item, which the methods pass over.
 * Right clicks go out through the sink.
 */
#include "main/ui/list_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "main/toolkit/qt_text.h"
#include "main/toolkit/window_text.h"

namespace bj::ui {

namespace {

// A long status or path may still be cut short in its cell; its tooltip then shows it
// whole.
class WholeTextTips final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip) {
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // sizeHint gives the width the whole text needs; only when that exceeds the cell is there
    // something to show. Otherwise a tip left from a neighbouring cell is hidden.
    if (!text.isEmpty() && sizeHint(option, index).width() > option.rect.width()) {
      QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
};

}  // namespace

// Without columns the last width is 0, which avoids reading the column at index -1.
ListView::ListView(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QTreeWidget(parent),
      sink_(std::move(sink)),
      laidOutWidth_(entry.width),
      lastColumnWidth_(entry.columnCount > 0 ? entry.columns[entry.columnCount - 1].width : 0) {
  // The columns must exist before their widths can be set.
  setColumnCount(entry.columnCount);
  QStringList headers;
  for (int column = 0; column < entry.columnCount; ++column) {
    headers << ToQString(WindowText::Tr(entry.columns[column].header));
  }
  setHeaderLabels(headers);
  for (int column = 0; column < entry.columnCount; ++column) {
    setColumnWidth(column, entry.columns[column].width);
  }
  header()->setSectionsMovable(false);
  // A stretched last section would override the width that resizeEvent gives the last column.
  header()->setStretchLastSection(false);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setFrameShape(entry.border == Border::None ? QFrame::NoFrame : QFrame::Box);
  setFrameShadow(QFrame::Plain);

  // The selected row stays marked while another control has the focus.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(palette);

  // The view does not take ownership of a delegate, so the parent passed here is what deletes it.
  setItemDelegate(new WholeTextTips(this));

  // This policy makes Qt emit the signal connected below instead of calling the context menu event
  // handler.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this] { sink_(Event::RightClick, 0); });
}

// A list wider than laid out shows its last column (the status) wider, so that a long
// status shows whole.
void ListView::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  // A resize with no columns would otherwise address column -1.
  if (columnCount() == 0) return;
  // Laid out 600 wide with a last column of 100, a list now 700 wide gives that column 200. A
  // narrower list keeps the laid-out 100.
  setColumnWidth(columnCount() - 1, lastColumnWidth_ + std::max(0, width() - laidOutWidth_));
}

int ListView::CurrentRow() const {
  // The selection is read, not the current item, because clearSelection leaves the current item in
  // place.
  const QModelIndexList selected = selectionModel()->selectedRows();
  if (selected.isEmpty()) return -1;
  return selected.front().row();
}

void ListView::SetCurrentRow(int index) {
  if (index < 0) {
    clearSelection();
    return;
  }
  // An index past the end leaves the selection as it was. In single selection mode, making an item
  // current also selects it.
  if (QTreeWidgetItem* item = topLevelItem(index)) setCurrentItem(item);
}

int ListView::AppendRow(std::string_view column0) {
  // The count before adding is the new row's index, which the caller needs for SetCell.
  const int index = topLevelItemCount();
  auto* item = new QTreeWidgetItem;
  item->setText(0, ToQString(column0));
  // The tree takes ownership of the item here.
  addTopLevelItem(item);
  return index;
}

void ListView::SetCell(int index, int column, std::string_view text) {
  // The column is checked by hand, the row by the null item below.
  if (column < 0 || column >= columnCount()) return;
  if (QTreeWidgetItem* item = topLevelItem(index)) item->setText(column, ToQString(text));
}

Text ListView::Cell(int index, int column) const {
  // An invalid position reads the same as a blank cell.
  if (column < 0 || column >= columnCount()) return {};
  if (const QTreeWidgetItem* item = topLevelItem(index)) return FromQString(item->text(column));
  return {};
}

void ListView::ScrollToRow(int index) {
  // EnsureVisible scrolls no further than needed, and not at all when the row is already in view.
  if (QTreeWidgetItem* item = topLevelItem(index)) scrollToItem(item, EnsureVisible);
}

}  // namespace bj::ui
