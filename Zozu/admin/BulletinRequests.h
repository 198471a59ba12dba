// What the bulletin and report windows share: the bulletin servlet's request texts, the
// numbering of bulletins and attachments, the detail record, the attachment rows, and the
// opening and saving of attachment files.
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"

class QAction;
class QWidget;
class TXMLGrid;

// The "~" fields of a pushed bulletin record: type, title, time, ID, state. The bulletin window
// and the day's bulletin list read the pushes with this width.
constexpr size_t kPushedBulletinWidth = 5;

// The number a request names for a shown ID or No: one less, in decimal.
AnsiString BulletinNumber(const AnsiString& shownId);

// The bulletin servlet's request texts: the command number, then each field closed by "~".
AnsiString BulletinRequest(const char* command, const std::vector<AnsiString>& fields);

class THttpClient;
// Sends a bulletin servlet request: the text in msg and no cmd (one left by a query on the same
// client is cleared), in large-reply mode when huge, behind the wait window when wait; returns
// the reply. Failures are raised.
AnsiString SendBulletinRequest(THttpClient* client, const AnsiString& msg, bool huge = false, bool wait = false);

// The captions of the type and state codes in the history and report lists; other codes as
// they are.
AnsiString BulletinTypeCaption(const AnsiString& code);
AnsiString BulletinStateCaption(const AnsiString& code);

// A bulletin detail record (4001, 4021), every field taken by its position and trimmed. The
// attachment count must be a number (AppException otherwise).
struct BulletinDetail {
  AnsiString title, author, keyword1, keyword2, keyword3, date, content;
  struct Attachment {
    int index = 0;
    AnsiString name;
  };
  std::vector<Attachment> attachments;
};
BulletinDetail ParseBulletinDetail(const AnsiString& reply);
// "yyyymmdd" shown as "yyyy-mm-dd"; other texts unchanged.
AnsiString ShowDocumentDate(const AnsiString& date);
// Fills an attachment grid (No, FileName and, when withKey, KEY) from the detail's entries.
void FillAttachmentGrid(TXMLGrid* grid, const BulletinDetail& detail, bool withKey);
// Shows a detail in a window's detail controls (edt_title, edt_author, edt_keywords1 to 3,
// edt_datetime, TeMemo_Content) and its attachment grid (XMLGrid_Attachment, without keys).
template <class Window>
void ShowBulletinDetail(Window& w, const BulletinDetail& d) {
  w.edt_title->SetText(d.title);
  w.edt_author->SetText(d.author);
  w.edt_keywords1->SetText(d.keyword1);
  w.edt_keywords2->SetText(d.keyword2);
  w.edt_keywords3->SetText(d.keyword3);
  w.edt_datetime->SetText(ShowDocumentDate(d.date));
  w.TeMemo_Content->SetText(d.content);
  FillAttachmentGrid(w.XMLGrid_Attachment, d, false);
}

// Decodes the Base64 reply and writes its bytes to path, replacing a file there. Raises
// AppException when the file cannot be written.
void WriteAttachment(const AnsiString& data, const AnsiString& path);

// Where the files of the attachment windows go and how the desktop is asked; tests answer in
// place of the dialogs and the desktop.
struct AttachmentServices {
  // The remembered folder for saved attachments; empty: the home folder.
  std::function<AnsiString()> readFolder;
  std::function<void(const AnsiString& folder)> writeFolder;
  // The save dialog with a folder and a proposed name: the chosen path, empty when cancelled.
  std::function<AnsiString(QWidget* owner, const AnsiString& folder, const AnsiString& name)> saveAs;
  // The folder dialog: the chosen folder, empty when cancelled.
  std::function<AnsiString(QWidget* owner, const AnsiString& title, const AnsiString& folder)> browseFolder;
  // Opens a written file in the desktop's program for it.
  std::function<bool(const AnsiString& path)> openFile;
  // The open dialog of the report windows (filter "*.txt;*.pdf"): the chosen path, empty when
  // cancelled; mustExist refuses names of files that are not there.
  std::function<AnsiString(QWidget* owner, bool mustExist)> chooseFile;
};
AttachmentServices& Attachments();
AnsiString AttachmentFolder();
void RememberAttachmentFolder(const AnsiString& folder);

// The file name of a server's attachment entry as it may enter a path: its last component only
// (empty when nothing usable is left).
AnsiString AttachmentFileName(const AnsiString& serverName);
// The private folder that opened attachments are written into.
AnsiString AttachmentViewFolder();

// The open steps: a text or PDF file is written into the private folder and opened; any other
// type is only offered for saving.
void OpenAttachmentData(QWidget* owner, const AnsiString& data, const AnsiString& serverName);
// The save steps: the save dialog at the remembered folder with the name proposed, the question
// before replacing a file, the folder remembered and "下载完成!". False when the user stopped.
bool SaveAttachmentData(QWidget* owner, const AnsiString& data, const AnsiString& serverName);
// The open (or save) command of an attachment grid's pop-up menu: fetch gives the data of the
// attachment record; failures are shown in the application's warning box.
void AttachmentCommand(QWidget* owner, bool open, const std::function<AnsiString()>& fetch, const AnsiString& record);
// The pop-up items of an attachment grid are offered over a data row of a non-empty grid.
bool OfferAttachmentItems(TXMLGrid* grid, int pointerRow, QAction* openItem, QAction* saveItem);
// The question before an existing file is replaced: true on OK.
bool ConfirmReplaceFile(const AnsiString& name);
