#pragma once

// Texts that come from outside the program (names of interfaces, hosts,
// devices, applications and units, desktop entries' names, paths) as a
// person is shown them. Qt takes a text that looks like markup for rich
// text in tooltips, labels and message boxes, where markup can load files
// (an <img> reads its source) or change the look; and bidirectional
// controls in a name would reorder what follows it ("rtl\u202Eflipped.exe"
// reads "rtlexe.deppilf"). So outside texts are shown with those controls
// made visible, and wherever Qt would guess the format, as plain text.

#include <QString>
#include <string_view>

namespace vx {

// The text with each bidirectional control (embeddings, overrides,
// isolates, and the directional marks) written as "[U+202E]".
QString VisibleText(const QString& text);
QString VisibleText(std::string_view utf8);

// A tooltip that shows `plain` as it stands, whatever it holds: escaped and
// marked as rich text, so that Qt's guess of the format never applies.
// Lines stay lines.
QString PlainToolTip(const QString& plain);

}  // namespace vx
