#include "editor/ListBox.h"

#include <QItemSelectionModel>
#include <QStringListModel>

namespace {
// Marks changes made by the program, so that the selection signals they cause are not taken for clicks.
class TProgrammatic {
public:
    explicit TProgrammatic(int& counter) : counter(counter) { ++counter; }
    ~TProgrammatic() { --counter; }
    TProgrammatic(const TProgrammatic&) = delete;
    TProgrammatic& operator=(const TProgrammatic&) = delete;

private:
    int& counter;
};
} // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent), items(new QStringListModel(this)) {
    setModel(items);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (programmatic == 0)
            emit Clicked();
    });
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (programmatic == 0)
            emit Clicked();
    });
}

void TListBox::SetItems(const QStringList& lines) {
    TProgrammatic guard(programmatic);
    items->setStringList(lines);
    selectionModel()->clear();
}

QStringList TListBox::Items() const {
    return items->stringList();
}
int TListBox::Count() const {
    return items->rowCount();
}
QString TListBox::Item(int index) const {
    return items->data(items->index(index), Qt::DisplayRole).toString();
}

void TListBox::AppendItem(const QString& text) {
    TProgrammatic guard(programmatic);
    selectionModel()->clear();
    const int row = items->rowCount();
    items->insertRows(row, 1);
    items->setData(items->index(row), text);
}

void TListBox::SetItem(int index, const QString& text) {
    TProgrammatic guard(programmatic);
    selectionModel()->clear();
    items->setData(items->index(index), text);
}

void TListBox::RemoveItem(int index) {
    TProgrammatic guard(programmatic);
    selectionModel()->clear();
    items->removeRows(index, 1);
}

void TListBox::ExchangeItems(int index1, int index2) {
    TProgrammatic guard(programmatic);
    const QString first = Item(index1);
    items->setData(items->index(index1), Item(index2));
    items->setData(items->index(index2), first);
}

int TListBox::ItemIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index) {
    TProgrammatic guard(programmatic);
    if (index < 0 || index >= Count()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex item = items->index(index);
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    scrollTo(item);
}
