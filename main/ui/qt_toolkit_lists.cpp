// List view and pop-up menu operations of the toolkit, on the window thread.
#include "main/ui/list_view.h"
#include "main/ui/qt_toolkit.h"

namespace bj::ui {

int QtToolkit::GetCurrentRow(std::string_view list) {
  return gate_.Call([&] {
    // FindAs is a dynamic_cast, so a name nobody has and the name of another kind of control both
    // end as null, and both give -1 here.
    const ListView* view = FindAs<ListView>(list);
    return view == nullptr ? -1 : view->CurrentRow();
  });
}

void QtToolkit::SetCurrentRow(std::string_view list, int index) {
  gate_.Call([&] {
    if (ListView* view = FindAs<ListView>(list)) view->SetCurrentRow(index);
  });
}

int QtToolkit::AppendRow(std::string_view list, std::string_view column0) {
  return gate_.Call([&] {
    ListView* view = FindAs<ListView>(list);
    return view == nullptr ? -1 : view->AppendRow(column0);
  });
}

void QtToolkit::SetCell(std::string_view list, int index, int column, std::string_view text) {
  // The lambda holds the caller's views by reference, so Call may not return before it has run; a
  // deferred call would read dead text.
  gate_.Call([&] {
    if (ListView* view = FindAs<ListView>(list)) view->SetCell(index, column, text);
  });
}

Text QtToolkit::GetCell(std::string_view list, int index, int column) {
  return gate_.Call([&]() -> Text {
    const ListView* view = FindAs<ListView>(list);
    return view == nullptr ? Text{} : view->Cell(index, column);
  });
}

int QtToolkit::RowCount(std::string_view list) {
  return gate_.Call([&] {
    // A name that is no list view counts as zero rows, so a caller's loop over the rows does
    // nothing.
    const ListView* view = FindAs<ListView>(list);
    return view == nullptr ? 0 : view->RowCount();
  });
}

void QtToolkit::DeleteAllRows(std::string_view list) {
  gate_.Call([&] {
    if (ListView* view = FindAs<ListView>(list)) view->DeleteAllRows();
  });
}

void QtToolkit::ScrollToRow(std::string_view list, int index) {
  gate_.Call([&] {
    if (ListView* view = FindAs<ListView>(list)) view->ScrollToRow(index);
  });
}

void QtToolkit::AppendRows(std::string_view list, std::span<const std::vector<Text>> rows) {
  // One trip to the window thread for the whole batch.
  gate_.Call([&] {
    ListView* view = FindAs<ListView>(list);
    if (view == nullptr) return;
    for (const std::vector<Text>& row : rows) {
      // An empty row has no element 0 to read, so it adds nothing: rows {a, b}, {}, {c} add two
      // rows, not three.
      if (row.empty()) continue;
      // Cells go to the index AppendRow gives back, not to the position in rows, which would be
      // wrong after a skipped row or in a list that already has rows.
      const int index = view->AppendRow(row[0]);
      for (std::size_t column = 1; column < row.size(); ++column) {
        view->SetCell(index, static_cast<int>(column), row[column]);
      }
    }
  });
}

void QtToolkit::PopupMenu(std::string_view menu, Point screenPosition) {
  gate_.Call([&] {
    // The type is qualified because inside the class the plain name PopupMenu means this method.
    if (bj::ui::PopupMenu* popup = Menu(menu)) popup->popup(QPoint(screenPosition.x, screenPosition.y));
  });
}

}  // namespace bj::ui
