/*
 * Holds one form's registered entries in registration order and drives them against a shared
 * storage. Add builds an entry bound to the current storage, and an entry's index is its position
 * in the list. Save and Restore pass over every entry and then over the stored values. A whole
 * save runs inside one TStorageUpdate and is skipped while read-only or restoring. Restore keeps
 * the restoring flag set for its whole run, so saves set off by restored values are dropped.
 */
#include "persistence/layout_manager.h"

#include <QWidget>

namespace vx {

TLayoutManager::TLayoutManager() : FValues(std::make_unique<TLayoutManagerValues>(this)) {}

TLayoutManager::~TLayoutManager() {
    OnBeforeRestore = OnAfterRestore = OnBeforeSave = OnAfterSave = nullptr;
    for (auto& entry : FList) entry->SetLayout(nullptr);
}

int TLayoutManager::FindComponent(const QObject* component) const {
    if (!component) return -1;
    for (std::size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->Component() == component) return static_cast<int>(i);
    return -1;
}

TLayoutManagerControl* TLayoutManager::entryOf(const QObject* component) const {
    const int i = FindComponent(component);
    return i < 0 ? nullptr : GetControl(i);
}

int TLayoutManager::Add(QObject* component, const QStringList& properties) {
    // A null component, or one already in the list, is refused with -1, so each component has at
    // most one entry.
    if (!component || FindComponent(component) >= 0) return -1;
    auto entry = std::make_unique<TLayoutManagerControl>(this);
    entry->SetStorage(FStorage);
    entry->SetComponent(component);
    entry->SetProperties(properties);
    entry->SetOptions(0);
    (void)entry->SectionName();
    FList.push_back(std::move(entry));
    return Count() - 1;
}

int TLayoutManager::Add(QWidget* control, const QStringList& properties, const TLayoutHookFactory& hook,
                        TLayoutManagerControlOptions options) {
    if (!control || FindComponent(control) >= 0) return -1;
    auto entry = std::make_unique<TLayoutManagerControl>(this);
    entry->SetStorage(FStorage);
    entry->SetComponent(control);
    entry->SetProperties(properties);
    entry->SetOptions(options);
    (void)entry->SectionName();
    TLayoutManagerControl* added = entry.get();
    FList.push_back(std::move(entry));
    if (hook) {
        // SetLayout binds the hook to its entry before SaveDefault runs, so the default can reach
        // the entry's section and storage.
        added->SetLayout(hook());
        if (added->Layout() && !FReadOnly) added->Layout()->SaveDefault();
    }
    return Count() - 1;
}

void TLayoutManager::Delete(QObject* component) {
    const int i = FindComponent(component);
    if (i < 0) return;
    // The hook is unbound before erase destroys the entry; the index from FindComponent is in
    // range because nothing changes the list in between.
    FList[static_cast<std::size_t>(i)]->SetLayout(nullptr);
    FList.erase(FList.begin() + i);
    FList.shrink_to_fit();
}

void TLayoutManager::Clear(bool deleteData) {
    for (auto& entry : FList) {
        entry->SetLayout(nullptr);
        if (deleteData) entry->DeleteData();
    }
    FList.clear();
}

void TLayoutManager::SetStorage(const ILayoutManagerStorageRef& storage) {
    FStorage = storage;
    for (auto& entry : FList) entry->SetStorage(storage);
}

void TLayoutManager::SetOptions(QWidget* control, TLayoutManagerControlOptions options) {
    if (TLayoutManagerControl* entry = entryOf(control)) entry->SetOptions(options);
}

void TLayoutManager::Save() {
    if (FReadOnly || FRestoring) return;
    // The form, its components and the stored values land in one replace.
    const TStorageUpdate update(FStorage.get());
    // The before-save handler runs while the update object is alive, so anything it writes joins
    // the same replace.
    if (OnBeforeSave) OnBeforeSave(this);
    for (auto& entry : FList) entry->Save();
    FValues->Save();
    if (OnAfterSave) OnAfterSave(this);
}

void TLayoutManager::Restore() {
    // The flag is cleared on every exit from Restore, including an exception thrown by an entry or
    // a handler.
    struct RestoringFlag {
        bool& flag;
        explicit RestoringFlag(bool& f) : flag(f) { flag = true; }
        ~RestoringFlag() { flag = false; }
    } restoring(FRestoring);
    if (OnBeforeRestore) OnBeforeRestore(this);
    // By index: an event handler or a restored property may register more.
    for (std::size_t i = 0; i < FList.size(); ++i) FList[i]->Restore();
    FValues->Restore();
    if (OnAfterRestore) OnAfterRestore(this);
}

void TLayoutManager::Save(QObject* component) {
    if (FReadOnly || FRestoring) return;
    if (TLayoutManagerControl* entry = entryOf(component)) entry->Save();
}

void TLayoutManager::Restore(QObject* component) {
    if (TLayoutManagerControl* entry = entryOf(component)) entry->Restore();
}

void TLayoutManager::DeleteData() {
    for (auto& entry : FList) entry->DeleteData();
}

void TLayoutManager::DeleteData(QObject* component) {
    if (TLayoutManagerControl* entry = entryOf(component)) entry->DeleteData();
}

}  // namespace vx
