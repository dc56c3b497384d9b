#pragma once
// TListBox: a single-selection list of text lines, addressed by line index as the editor windows need
// it. A list view over a string model, so that a lesson of a million entries shows without a pause.

#include <QListView>
#include <QStringList>

class QStringListModel;

class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent);

    // Replaces all lines; afterwards no line is selected.
    void SetItems(const QStringList& lines);
    QStringList Items() const;
    int Count() const;
    QString Item(int index) const;

    // Changes single lines in place (cheaper than SetItems on long lists); the selection is cleared.
    void AppendItem(const QString& text);
    void SetItem(int index, const QString& text);
    void RemoveItem(int index);
    void ExchangeItems(int index1, int index2);

    // The selected line, or -1 when none is selected.
    int ItemIndex() const;
    // Selects a line (-1: none) without reporting it as a click.
    void SetItemIndex(int index);

signals:
    // The user clicked a line or moved the selection with the keyboard; never for changes made by the
    // program.
    void Clicked();

private:
    QStringListModel* items;
    int programmatic = 0;
};
