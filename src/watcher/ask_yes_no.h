#pragma once

#include <QMessageBox>
#include <QString>

namespace vx {

// The program's Yes/No question box (question icon, modal). The caption is
// "Confirmation" unless one is given; it belongs to the active window, else
// the main window (DialogOwner), and opens above it. True exactly for Yes.
bool AskYesNo(const QString& text, const QString& caption = QString());

// A message box (modal, as QMessageBox's own functions open it) that shows
// its text as plain text: messages hold names and paths from outside.
void ShowPlainMessage(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text);

}  // namespace vx
