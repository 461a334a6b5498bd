#pragma once

#include <QStyledItemDelegate>

// Paints the rows of a plain list of texts (setting values, report names) as the list's
// style does, with one difference: a text wider than the room its row leaves for it at the
// list's size is drawn smaller, one step at a time down to the width floor of the views (10
// points), and one longer still gives up characters from its middle, so that an identifier
// keeps its beginning and its end rather than losing its end. The room is the one the style
// gives the row in the state it is in (a chosen row makes room for its tick).
class FittedTextListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FittedTextListItemDelegate(QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
