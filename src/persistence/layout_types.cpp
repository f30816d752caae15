/*
 * Sorts stored QVariant values into the kinds the settings file tells apart, and names the
 * settings section of a window or of a component inside one. SectionNameOf relies on IsForm and
 * OwnerOf to find the nearest top-level widget above a component, and puts that form's section
 * name before the component's object name.
 */
#include "persistence/layout_types.h"

#include <QObject>
#include <QWidget>

namespace vx {

TValueKind KindOfValue(const QVariant& v) {
    if (!v.isValid()) return TValueKind::Empty;
    switch (v.metaType().id()) {
        case QMetaType::Nullptr: return TValueKind::Null;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long: return TValueKind::Integer;
        case QMetaType::Double:
        case QMetaType::Float: return TValueKind::Float;
        case QMetaType::QDateTime: return TValueKind::DateTime;
        case QMetaType::Bool: return TValueKind::Boolean;
        case QMetaType::QString: return TValueKind::String;
        default: return TValueKind::Other;  // unsigned 64-bit among them: kept as text
    }
}

// A variant holding nullptr is valid, so KindOfValue reports it as Null, not Empty.
QVariant NullValue() { return QVariant::fromValue(nullptr); }

std::string SectionClassName(const QObject* object) {
    if (const QVariant named = object->property(kSectionProperty); named.isValid()) return named.toString().toStdString();
    std::string name = object->metaObject()->className();
    const auto colon = name.rfind("::");
    // Keeps what follows the last "::": "vx::TLMForm" gives "TLMForm", and a name without one
    // comes back whole.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool IsForm(const QObject* object) {
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && w->isWindow();
}

QWidget* OwnerOf(const QObject* object) {
    // The walk starts at the parent, so a form is never its own owner; a null object has no owner.
    for (QObject* p = object ? object->parent() : nullptr; p; p = p->parent())
        if (IsForm(p)) return static_cast<QWidget*>(p);
    return nullptr;
}

std::string SectionNameOf(const QObject* component) {
    if (IsForm(component)) return SectionClassName(component);
    const QWidget* owner = OwnerOf(component);
    if (!owner) return SectionClassName(component);
    return SectionClassName(owner) + "\\" + component->objectName().toStdString();
}

}  // namespace vx
