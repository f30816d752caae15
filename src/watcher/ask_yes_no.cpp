/*
 * Two modal message boxes that show their text as plain text. AskYesNo finds its own owner and
 * keeps the box above it; ShowPlainMessage uses the owner it is given.
 */
#include "watcher/ask_yes_no.h"
#include "watcher/dialog_owner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace vx {

bool AskYesNo(const QString& text, const QString& caption) {
    QWidget* owner = DialogOwner();
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? QCoreApplication::translate("vx::AskYesNo", "Confirmation") : caption, text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    KeepAboveOwner(box, owner);
    // Yes is the default button, so Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowPlainMessage(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace vx
