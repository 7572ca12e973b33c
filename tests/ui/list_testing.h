// Choosing rows and entries through the widgets' own selection, as clicks
// and the arrow keys do.
#pragma once

#include <QItemSelectionModel>
#include <initializer_list>

#include "ui/platform/qt/widgets.h"

inline void setRowSelected(plat::qt::ListView* list, int row, bool selected = true) {
    const QModelIndex index = list->model()->index(row, 0);
    list->selectionModel()->select(
        index,
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

// Exactly these rows selected afterwards.
inline void selectRows(plat::qt::ListView* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) setRowSelected(list, row);
}

inline int entryIndex(const plat::qt::ComboBox* combo, const QString& text) {
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}
