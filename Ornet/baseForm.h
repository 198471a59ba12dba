// TbaseForm: the base of the business windows. It gives a window its skinned frame, the panel
// ImagePanel1 that fills the client area and holds the OK and Close buttons, a request
// component, the keyboard behaviour (Esc closes; Left and Right leave a text field at its
// ends), the commit step that turns the window's fields into one record (FResultXml), the check
// that refuses the protocol's reserved characters, and the fill of a grid or of the window from
// records.
//
// A derived window creates its fields in its constructor, directly on the window (committed
// and filled through the form binding) or on ImagePanel1; it overrides Check, InitControls and
// Closed, and its own btn_commitClick calls TbaseForm::btn_commitClick before sending
// FResultXml with http. Closing frees the window (deleteLater) unless FormClose says otherwise.
#pragma once

#include <QPointer>

#include <QDialog>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "Controls.h"

class QKeyEvent;
class THttpClient;
class TXMLGrid;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A skin: one of the stored style sheets, by name, with the colours it gives every control that
// its rules do not name (the palette line at the head of the sheet).
class TbsSkinData : public QObject {
  Q_OBJECT
 public:
  explicit TbsSkinData(QObject* owner = nullptr);
  ~TbsSkinData() override;
  // The stored skins, in the order of the shell's skin list.
  static std::vector<AnsiString> SkinNames();
  // Chooses a stored skin; false (and the skin unchanged) for a name that is not stored.
  bool SetSkin(const AnsiString& name);
  AnsiString SkinName() const { return name_; }
  const QString& StyleSheet() const { return styleSheet_; }
  const QPalette& Palette() const { return palette_; }
  // Makes the skin's colours the application's: the plain controls, the menus, the tool and
  // status bars and the grids, which draw with the application's colours, follow the skin.
  // The application's own colours come back when this skin data goes.
  void ApplyToApplication();
 signals:
  void Changed();

 private:
  AnsiString name_;
  QString styleSheet_;
  QPalette palette_;
  bool applied_ = false;
};

// The main window's skin data, set by the shell before any business window; a form whose skin
// data is null shows the first stored skin.
extern TbsSkinData* bsSkinData1;

// The skinned frame of a form: puts its skin data's style sheet on the form and follows changes.
class TbsBusinessSkinForm : public QObject {
  Q_OBJECT
 public:
  explicit TbsBusinessSkinForm(QWidget* form);
  TbsSkinData* SkinData() const { return data_; }
  void SetSkinData(TbsSkinData* data);

 private:
  void Apply();
  QWidget* form_;
  TbsSkinData* data_ = nullptr;
  QMetaObject::Connection changed_;
};

class TbaseForm : public QDialog {
  Q_OBJECT
 public:
  explicit TbaseForm(QWidget* owner = nullptr);
  ~TbaseForm() override;

  THttpClient* http;
  TbsSkinPanel* ImagePanel1;
  TbsBusinessSkinForm* TeForm;
  TbsSkinButton* btn_commit;
  TbsSkinButton* btn_close;

  // The record of the window's fields made by the last commit; empty before.
  AnsiString FResultXml;

  // Hooks, empty here: Check runs before the commit builds the record and may raise to stop
  // it; InitControls at the end of FormShow and ClearAll; Closed after FormClose.
  virtual void Check() {}
  virtual void InitControls() {}
  virtual void Closed() {}

  // Runs each time the program shows the window, not when the window system shows it again.
  virtual void FormShow(QObject* Sender);
  // Empties the TbsSkinEdit and TbsSkinRichEdit fields directly on the window, then InitControls.
  void ClearAll();
  // Check, then FResultXml = the window's form record. What Check raises leaves at once.
  virtual void btn_commitClick(QObject* Sender);
  virtual void btn_closeClick(QObject* Sender);
  // Action comes in as caHide; the base sets caFree, then runs Closed.
  virtual void FormClose(QObject* Sender, TCloseAction& Action);

  // False, after showing the reserved-character message and focusing the field, when an edit,
  // memo or editable drop-down list anywhere inside parent holds one of the bytes
  // ~ ^ | # & " < >; else true.
  bool CheckReservedChars(QWidget* parent);
  // Clears the grid, appends the records (each a whole Record element) and sorts by column 1
  // ascending.
  void FillGrid(TXMLGrid* grid, const std::vector<AnsiString>& records);
  // Fills the window's fields from one record (codes in the record, captions in the lists).
  void SetRecordXml(const AnsiString& recordXml, bool raw = true);

  // The keyboard handler, run for every key pressed in the window before the focused control
  // sees it; Handled true keeps the key from the control.
  virtual void FormShortCut(QKeyEvent* Msg, bool& Handled);
  std::function<void(QKeyEvent* Msg, bool& Handled)> OnShortCut;

  AnsiString Caption() const;
  void SetCaption(const AnsiString& caption);
  void Show();
  // Shows the window modally and returns its modal result (mrCancel when closed).
  int ShowModal();
  void Close() { close(); }

  static const char* const ReservedCharsMessage;

 signals:
  // The window is about to be destroyed; it is still a whole widget.
  void Destroying();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceButtons();
  // The centre of the desktop, or, where another window of the program already stands there,
  // a step down and to the right of it, so that no window opens exactly over another.
  QPoint FreeCentre() const;
  bool centred_ = false;
};
