/** @file PrimarySelection.h The X primary selection, made only when a program asks for it. */

#ifndef PRIMARYSELECTION_H
#define PRIMARYSELECTION_H

#include <QMimeData>
#include <QStringList>

#include <functional>
#include <memory>

namespace Scintilla {

/**
 * The editor's selection as the X primary selection. Each change of the selection (Ctrl+A, every
 * Shift+arrow after it) only says what is offered now; its data, as a copy's, is made when a
 * program asks for it (a middle click, there or in the editor), once for each selection.
 */
class PrimarySelection : public QMimeData {
public:
    // The offered selection's data, as the editor makes a copy's.
    using Make = std::function<QMimeData *()>;

    // What is offered from now on, in these formats; what was made of the earlier offer goes.
    void Offer(Make make, const QStringList &formats);
    // Whether a program has asked for what is offered, so that it is made.
    bool IsMade() const noexcept { return made != nullptr; }
    // What was made stays offered, and nothing is made any more: what it was made of is
    // changing.
    void KeepMade() noexcept { make = nullptr; }

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override;

private:
    Make make;
    QStringList offered;
    mutable std::unique_ptr<QMimeData> made;
};

} // namespace Scintilla

#endif
