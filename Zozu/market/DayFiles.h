// The quote and deal day files of a trader of type "I": ZQ_CJHQ<yyyymmdd>.txt (the latest
// quote of every security, rewritten whole) and ZQ_CJMX<yyyymmdd>.txt (the day's deals,
// appended) in the data folder's quot sub-folder. GBK lines ended by CR LF; the first line is
// the server clock, "|" and the number of data lines; data lines are fixed-width fields
// joined by "|".
#pragma once

#include <map>
#include <vector>

#include "AnsiString.h"

namespace dayfile {

// Blanks before the text up to width bytes; a longer text whole.
AnsiString Pad(const AnsiString& text, int width);
// As Pad with one blank more when the text has a ".", and every "." removed.
AnsiString PadDecimal(const AnsiString& text, int width);
// An amount through single precision, plus 0.5, truncated, as decimal text (raises when the
// text is no number).
AnsiString SingleAmount(const AnsiString& text);

// The data line of a market-information record; names: code -> short name.
AnsiString QuoteLine(const AnsiString& record, const std::map<AnsiString, AnsiString>& names);
// The data line of a deal record (time "hh:nn:ss") of the day date (yyyymmdd); product is the
// security's product code.
AnsiString DealLine(const AnsiString& record, const AnsiString& date, const AnsiString& product,
                    const std::map<AnsiString, AnsiString>& names);
// Whether a deal gets a line: not of kind "5", not of product "21".
bool DealMakesLine(const AnsiString& record, const AnsiString& product);

// The sorted data lines of the quote day file for the records by code; securities of product
// "06" or "21" left out. Returns their number.
int BuildQuoteFileLines(const std::map<AnsiString, AnsiString>& quoteRecords,
                        const std::map<AnsiString, AnsiString>& names, std::vector<AnsiString>& lines);

// The file of a kind ("ZQ_CJHQ", "ZQ_CJMX") for the server date ("yyyy-mm-dd"); empty when the
// date is no real date.
AnsiString FilePath(const AnsiString& dataFolder, const AnsiString& kind, const AnsiString& serverDate);

// Reads a day file as lines (without their CR LF); false when it does not exist.
bool ReadLines(const AnsiString& path, std::vector<AnsiString>& lines);
// Writes lines, each ended by CR LF, creating the folder; raises when the file cannot be written.
void WriteLines(const AnsiString& path, const std::vector<AnsiString>& lines);
// The count of a header line (its second "|" field); raises when it is no integer.
int HeaderCount(const AnsiString& header);

}  // namespace dayfile
