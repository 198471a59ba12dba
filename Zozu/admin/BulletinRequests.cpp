/*
 * Builds and sends the bulletin servlet's requests, splits its replies into records and carries
 * attachments from Base64 text to files. An attachment command fetches the data, takes the file
 * name from the grid record and goes to the open or the save steps. Both reduce the server's name
 * with AttachmentFileName before it enters a path, and both end in WriteAttachment. Dialogs, the
 * remembered folder and the desktop are reached through the one table behind Attachments(), so
 * replacing an entry there changes every later call.
 */
#include "BulletinRequests.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <memory>

#include "Base64.h"
#include "Exceptions.h"
#include "Export.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "ServletPaths.h"
#include "SysServices.h"
#include "Messages.h"
#include "Numbers.h"
#include "TextFields.h"
#include "ThreadFileDown.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

// Shown numbers run one ahead of those in requests: "17" gives "16". FillAttachmentGrid adds the
// one that is taken off here.
AnsiString BulletinNumber(const AnsiString& shownId) { return std::to_string(StrToInt(Trim(shownId)) - 1); }

AnsiString BulletinRequest(const char* command, const std::vector<AnsiString>& fields) {
  AnsiString text = command;
  // An empty field still adds its "~", so the fields after it keep their positions. Nothing is put
  // between the command and the first field: "X~" with a and b gives "X~a~b~".
  for (const AnsiString& f : fields) text += f + "~";
  return text;
}

AnsiString SendBulletinRequest(THttpClient* client, const AnsiString& msg, bool huge, bool wait) {
  // The mode is only switched on here; with huge false the client keeps the mode it had.
  if (huge) client->SetHuge(true);
  client->SetParameter("cmd", "");
  client->SetParameter("msg", msg);
  if (wait) {
    client->SendForm(servlet::kBulletin, msg);
  } else {
    client->SendQuiet(servlet::kBulletin, msg);
  }
  return client->GetResult();
}

AnsiString BulletinTypeCaption(const AnsiString& code) {
  static const std::vector<std::pair<AnsiString, AnsiString>> kTypes = {
      {"C", "成员公告"},   {"A", "交易所公告"}, {"F", "财经新闻"}, {"T", "财政部公告"},
      {"O", "人民银行公告"}, {"P", "发行人公告"}, {"S", "定向发布"}};
  for (const auto& [c, caption] : kTypes)
    if (c == code) return caption;
  return code;
}

AnsiString BulletinStateCaption(const AnsiString& code) {
  static const std::vector<std::pair<AnsiString, AnsiString>> kStates = {
      {"P", "已发布"}, {"N", "新增"}, {"E", "场务编辑"}, {"H", "转历史"}};
  for (const auto& [c, caption] : kStates)
    if (c == code) return caption;
  return code;
}

BulletinDetail ParseBulletinDetail(const AnsiString& reply) {
  // Read as the download thread reads the detail: a text that ends in a lone lead byte keeps
  // the "~" after it.
  const std::vector<AnsiString> fields = BulletinDetailFields(reply);
  // Positions count from 1, and one past the end reads as empty, so a short reply does not index
  // outside the list.
  auto field = [&](int n) {
    return n >= 1 && static_cast<size_t>(n) <= fields.size() ? Trim(fields[static_cast<size_t>(n) - 1]) : AnsiString();
  };
  // No field of a detail holds a NUL (every place that reads it would cut it there); in an
  // attachment entry only that entry is refused.
  const size_t nul = reply.find('\0');
  // The text before the first NUL tells which field holds it. A NUL inside the title leaves one
  // field before it and the whole detail is refused; one inside the first attachment entry leaves
  // nine and is dealt with in the loop below. Checking the first NUL is enough, as later ones can
  // only lie further on.
  if (nul != AnsiString::npos && CountFields(reply.substr(0, nul), "~") <= 8)
    throw AppException("公告数据格式错误");
  BulletinDetail d;
  d.title = field(1);
  d.author = field(2);
  d.keyword1 = field(3);
  d.keyword2 = field(4);
  d.keyword3 = field(5);
  d.date = field(6);
  d.content = field(7);
  const int n = IntOfText(field(8));
  if (n < 0) throw AppException("公告数据格式错误");
  for (int i = 0; i < n; ++i) {
    // Entries follow the count in field 8, so two attachments are fields 9 and 10.
    const AnsiString entry = field(9 + i);
    if (entry.find('\0') != AnsiString::npos) {
      WriteLogLine("attachment entry refused, it holds a NUL: " + entry.substr(0, 200));
      // Skipping makes the list shorter than the count, so an attachment's place in the list can
      // differ from its index.
      continue;
    }
    BulletinDetail::Attachment a;
    const AnsiString index = Trim(GetNthField(entry, ",", 1));
    // The index is kept as the server counts it: "0,a.pdf" gives index 0, which the grid shows as
    // No 1.
    a.index = IntOfText(index);
    a.name = Trim(GetNthField(entry, ",", 2));
    d.attachments.push_back(std::move(a));
  }
  return d;
}

AnsiString ShowDocumentDate(const AnsiString& date) {
  // Only the length is tested: "20240315" becomes "2024-03-15", and any other text of eight bytes
  // gets the dashes too.
  if (date.size() != 8) return date;
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

void FillAttachmentGrid(TXMLGrid* grid, const BulletinDetail& detail, bool withKey) {
  grid->Clear();
  AnsiString rows;
  for (size_t i = 0; i < detail.attachments.size(); ++i) {
    mox::XmlString r("<Record/>");
    r.AddAttribute("No", std::to_string(detail.attachments[i].index + 1));
    r.AddAttribute("FileName", detail.attachments[i].name);
    // KEY is the place in detail.attachments, while No comes from the server's index. With entries
    // 0, 1 and 2 and the middle one refused, No reads 1 and 3 but KEY reads 0 and 1, so the two
    // must not be exchanged.
    if (withKey) r.AddAttribute("KEY", std::to_string(i));
    rows += r.GetRecord();
  }
  if (!rows.empty()) grid->AppendRecords("<Root>" + rows + "</Root>", true);
}

void WriteAttachment(const AnsiString& data, const AnsiString& path) {
  // Base64 turns four characters into at most three bytes, so a buffer of the text's size is
  // enough; the extra byte keeps it non-empty for empty data.
  std::vector<unsigned char> bytes(data.size() + 1);
  const int n = Base64Decode(bytes.data(), data.c_str());
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
  // an existing file at path as it was.
  QSaveFile f(FromGbk(path));
  if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(bytes.data()), n) != n || !f.commit())
    throw AppException("无法写入文件: " + path);
}

AttachmentServices& Attachments() {
  // Made once at the first call and shared from then on. The default folder entries remember
  // nothing, which makes AttachmentFolder fall back to the home folder until others are plugged
  // in.
  static AttachmentServices s{
      .readFolder = [] { return AnsiString(); },
      .writeFolder = [](const AnsiString&) {},
      .saveAs = [](QWidget* owner, const AnsiString& folder, const AnsiString& name) {
        // The dialog's own overwrite question is turned off because SaveAttachmentData asks
        // through ConfirmReplaceFile; otherwise the user would be asked twice.
        return ToGbk(QFileDialog::getSaveFileName(owner, QString(), FromGbk(folder + "/" + name), QString(), nullptr,
                                                  QFileDialog::DontConfirmOverwrite));
      },
      .browseFolder = [](QWidget* owner, const AnsiString& title, const AnsiString& folder) {
        return ToGbk(QFileDialog::getExistingDirectory(owner, FromGbk(title), FromGbk(folder)));
      },
      .openFile = [](const AnsiString& path) {
        OpenWithDesktop(path);
        return true;
      },
      .chooseFile = [](QWidget* owner, bool mustExist) {
        // One entry, shown as "*.txt;*.pdf", that lists the text and the PDF files of a folder.
        QFileDialog d(owner, QString(), QString(), QStringLiteral("*.txt;*.pdf (*.txt *.pdf)"));
        // Hides the bracketed patterns, so that the entry reads "*.txt;*.pdf" while both patterns
        // still filter.
        d.setOption(QFileDialog::HideNameFilterDetails);
        d.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? ToGbk(d.selectedFiles().front())
                                                                             : AnsiString();
      },
  };
  return s;
}

AnsiString AttachmentFolder() {
  AnsiString folder = Attachments().readFolder ? Attachments().readFolder() : AnsiString();
  return folder.empty() ? ToGbk(QDir::homePath()) : folder;
}

void RememberAttachmentFolder(const AnsiString& folder) {
  if (Attachments().writeFolder) Attachments().writeFolder(folder);
}

AnsiString AttachmentFileName(const AnsiString& serverName) {
  const AnsiString base = TThreadFileDown::AttachmentBaseName(serverName);
  // "." and ".." name folders, not files. The empty text given for them makes the open and save
  // steps raise.
  return base == "." || base == ".." ? AnsiString() : base;
}

AnsiString AttachmentViewFolder() {
  // The folder is made at first use and shared by later calls. QTemporaryDir deletes it with its
  // contents when the static is destroyed at normal exit, so opened copies do not outlive the
  // session.
  static std::unique_ptr<QTemporaryDir> dir;
  if (!dir || !dir->isValid()) dir = std::make_unique<QTemporaryDir>();
  return ToGbk(dir->path());
}

bool ConfirmReplaceFile(const AnsiString& name) {
  // Any answer other than OK counts as a refusal.
  return CurrentMessageService().Show(nullptr, "文件" + name + "已存在，是否覆盖？", "提示！", MessageKind::OkCancel) ==
         MessageOk;
}

void OpenAttachmentData(QWidget* owner, const AnsiString& data, const AnsiString& serverName) {
  const AnsiString name = AttachmentFileName(serverName);
  if (name.empty()) throw AppException("附件文件名不合法: " + serverName);
  // The suffix is what follows the last dot, in lower case: "Report.PDF" is opened, while
  // "a.txt.exe" counts as exe and goes to the save steps.
  const QString suffix = QFileInfo(FromGbk(name)).suffix().toLower();
  if (suffix != u"txt" && suffix != u"pdf") {
    // Only plain texts and PDF files are opened; anything else is only saved.
    SaveAttachmentData(owner, data, serverName);
    return;
  }
  // The folder is shared, so opening another attachment of the same name replaces the earlier
  // copy.
  const AnsiString path = AttachmentViewFolder() + "/" + name;
  WriteAttachment(data, path);
  if (Attachments().openFile) Attachments().openFile(path);
}

bool SaveAttachmentData(QWidget* owner, const AnsiString& data, const AnsiString& serverName) {
  const AnsiString name = AttachmentFileName(serverName);
  if (name.empty()) throw AppException("附件文件名不合法: " + serverName);
  const AnsiString path = Attachments().saveAs ? Attachments().saveAs(owner, AttachmentFolder(), name) : AnsiString();
  if (path.empty()) return false;
  if (QFileInfo::exists(FromGbk(path)) && !ConfirmReplaceFile(name)) return false;
  WriteAttachment(data, path);
  // Reached only after a successful write, since WriteAttachment raises on failure; a cancelled or
  // failed save leaves the remembered folder alone.
  RememberAttachmentFolder(ToGbk(QFileInfo(FromGbk(path)).absolutePath()));
  ShowInfoOwned(owner, "下载完成!");
  return true;
}

void AttachmentCommand(QWidget* owner, bool open, const std::function<AnsiString()>& fetch, const AnsiString& record) {
  // The fetch is inside the try as well, so a failed request, a refused name and a failed write
  // all end in the same box. A save the user cancels returns false, which is ignored, and shows
  // nothing.
  try {
    const AnsiString data = fetch();
    const AnsiString name = GetRootAttribute(record, "FileName", "");
    if (open) OpenAttachmentData(owner, data, name);
    else SaveAttachmentData(owner, data, name);
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

bool OfferAttachmentItems(TXMLGrid* grid, int pointerRow, QAction* openItem, QAction* saveItem) {
  // Row 0 does not count as a data row. Both items are set each time, so they are hidden again
  // when the pointer leaves the rows.
  const bool offered = !grid->IsEmpty() && pointerRow > 0;
  openItem->setVisible(offered);
  saveItem->setVisible(offered);
  return offered;
}
