// The function codes of the terminal: what a menu entry, a tool button or the window list asks
// for. Each subsystem adds its codes in its own registration function, and
// RegisterTerminalFunctions (FunctionCodes.cpp) is the one place that calls them.
#pragma once
#include <QWidget>
#include <functional>
#include <map>
#include <vector>
#include "AnsiString.h"

class TFunctionTable {
 public:
  enum class After { Nothing, RefreshData, Repaint };
  using Creator = std::function<QWidget*()>;
  using ResidentCreator = std::function<QWidget*(QWidget* owner)>;
  struct Entry {
    enum Kind { Resident, Window, Special } kind = Special;
    AnsiString key;           // Window: the window key (the code when empty)
    Creator create;           // Window: makes the window without owner
    After after = After::Nothing;
    AnsiString resident;      // Resident: the name of the resident window
    bool unminimise = false;  // Resident
    std::function<void()> action;  // Special
  };
  struct ResidentWindow {
    AnsiString name;
    ResidentCreator create;
    std::function<bool()> wanted;  // empty: always
    bool hide = false;             // hidden right after it is made
    bool aboveDesk = false;        // stands above the desk as the trader's windows do (KeepAboveDesk)
    bool whenNeeded = false;       // made when first asked for (a push, its code), not at the login
  };

  // A code that opens or brings forward a window of its own, by key.
  void AddWindow(const AnsiString& code, Creator create, const AnsiString& key = "", After after = After::Nothing);
  // A code that shows a resident window made after login.
  void AddResident(const AnsiString& code, const AnsiString& resident, bool unminimise = false);
  // A code with an action of its own.
  void AddSpecial(const AnsiString& code, std::function<void()> action);
  // A resident window, made once after login in the order of the calls.
  void AddResidentWindow(const AnsiString& name, ResidentCreator create, std::function<bool()> wanted = {},
                         bool hide = false);
  // A hidden resident window whose rows come from pushes alone (an inbox): made the first time a
  // push or its code asks for it, so that a login does not build every inbox of the terminal.
  void AddResidentWhenNeeded(const AnsiString& name, ResidentCreator create);
  // A resident window that stays above the main window and the other resident windows, in front
  // when it is shown, as a window the trader opens (hidden right after it is made).
  void AddResidentAboveDesk(const AnsiString& name, ResidentCreator create);

  const Entry* Find(const AnsiString& code) const;
  const std::map<AnsiString, Entry>& Entries() const { return entries_; }
  const std::vector<ResidentWindow>& ResidentWindows() const { return residents_; }
  void Clear();

 private:
  std::map<AnsiString, Entry> entries_;
  std::vector<ResidentWindow> residents_;
};

// The terminal's table.
TFunctionTable& FunctionTable();
// Fills FunctionTable() with the codes of every subsystem; runs once before the main window
// dispatches anything.
void RegisterTerminalFunctions(TFunctionTable& table);
