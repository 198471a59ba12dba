/*
 * Keeps two stores: a map from function code to entry, where registering a code again replaces the
 * earlier entry, and a list of resident windows in call order, where a name added twice stands
 * twice. The two meet by window name alone, so registering a code does not check that its window
 * is listed.
 */
#include "Functions.h"

void TFunctionTable::AddWindow(const AnsiString& code, Creator create, const AnsiString& key, After after) {
  Entry e;
  e.kind = Entry::Window;
  e.key = key.empty() ? code : key;
  e.create = std::move(create);
  e.after = after;
  entries_[code] = std::move(e);
}

void TFunctionTable::AddResident(const AnsiString& code, const AnsiString& resident, bool unminimise) {
  Entry e;
  e.kind = Entry::Resident;
  e.resident = resident;
  e.unminimise = unminimise;
  entries_[code] = std::move(e);
}

void TFunctionTable::AddSpecial(const AnsiString& code, std::function<void()> action) {
  Entry e;
  e.kind = Entry::Special;
  e.action = std::move(action);
  entries_[code] = std::move(e);
}

void TFunctionTable::AddResidentWindow(const AnsiString& name, ResidentCreator create, std::function<bool()> wanted,
                                       bool hide) {
  residents_.push_back({name, std::move(create), std::move(wanted), hide});
}

void TFunctionTable::AddResidentWhenNeeded(const AnsiString& name, ResidentCreator create) {
  // The flags follow the field order of ResidentWindow: hide, aboveDesk, whenNeeded. A field
  // inserted there would shift them.
  residents_.push_back({name, std::move(create), {}, true, false, true});
}

void TFunctionTable::AddResidentAboveDesk(const AnsiString& name, ResidentCreator create) {
  residents_.push_back({name, std::move(create), {}, true, true});
}

const TFunctionTable::Entry* TFunctionTable::Find(const AnsiString& code) const {
  auto it = entries_.find(code);
  // The pointer leads into the map and is dead after Clear().
  return it == entries_.end() ? nullptr : &it->second;
}

void TFunctionTable::Clear() {
  entries_.clear();
  residents_.clear();
}

TFunctionTable& FunctionTable() {
  static TFunctionTable table;
  return table;
}
