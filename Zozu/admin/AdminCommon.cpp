#include "AdminCommon.h"

#include "Controls.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "KitText.h"
#include "QueryKit.h"
#include "TextFields.h"
#include "Vesk.h"

AnsiString OwnTraderId() { return Trim(GetNthField(InitData.TraderInfo(), "~", 1)); }

AnsiString PasswordDigest(const AnsiString& text) {
  char out[64] = {};
  int length = sizeof out;
  ToMD5(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), out, &length);
  return AnsiString(out, 32);
}

void ClearPassword(AnsiString& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

std::vector<AnsiString> QueryOwnParticipant(THttpClient* client, int number, const ReplyLayout& layout,
                                            TLabel* countLabel) {
  QueryRequest q;
  q.number = number;
  q.request = GetParticipantIdOfUser();
  QueryResult result = QueryList(client, q, layout);
  countLabel->SetCaption("共查询到" + IntToAnsiString(static_cast<int>(result.records.size())) + "条记录");
  return std::move(result.records);
}
