/*
 * Builds the leader table page as one HTML string, from the head template through the optional
 * rank line and the rows to the link for the next page. Stored text is escaped where it is shown
 * and percent-encoded where it goes into the link.
 */
#include "server/board_page.h"

#include "platform/text/text_format.h"
#include "server/board_query.h"

namespace squall {
namespace {

// Styles sit inline because the server's Content-Security-Policy for HTML allows inline styles and
// blocks scripts and outside files.
constexpr const char* kHead =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<title>Squall &mdash; %BOARD%</title><style>"
    "body{font-family:sans-serif;margin:0;padding:1em;background:#10202e;color:#eef}"
    "h1{font-size:1.4em;margin:0 0 .5em}p{margin:.4em 0}"
    "table{width:100%;max-width:40em;border-collapse:collapse;font-size:1.05em}"
    "th,td{padding:.45em .4em;text-align:left;border-bottom:1px solid #345}"
    "td.n,th.n{text-align:right;white-space:nowrap}"
    "td.name{word-break:break-word}"
    "tr.me{background:#f4c542;color:#10202e;font-weight:bold}"
    "a{color:#8cf}.more{display:inline-block;margin-top:1em;padding:.6em 1em;"
    "border:1px solid #8cf;border-radius:.3em;text-decoration:none}"
    "</style></head><body>";

// The search resumes after the inserted text, so a replacement that contains the marker is not
// expanded again and can't loop forever.
std::string Replace(std::string text, std::string_view what, const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

std::string Row(const ScoreRow& r, bool mine) {
  return std::string(mine ? "<tr class=\"me\" id=\"me\">" : "<tr>") + "<td class=\"n\">" +
         GroupThousands(r.rank) + "</td><td class=\"name\">" + EscapeHtml(r.name) +
         "</td><td class=\"n\">" + GroupThousands(r.score) + "</td></tr>";
}

}  // namespace

std::string RenderBoardPage(const BoardPageView& view) {
  const std::string board = EscapeHtml(view.board);
  std::string html = Replace(kHead, "%BOARD%", board);
  html += "<h1>Squall leader table: " + board + "</h1>";
  if (view.playerRank > 0) {
    html += "<p>Your rank: <b>#" + GroupThousands(view.playerRank) + "</b> of " +
            GroupThousands(view.total) + "</p>";
  }
  if (view.rows.empty()) {
    html += "<p>No scores on this page.</p>";
  } else {
    html +=
        "<table><thead><tr><th class=\"n\">#</th><th>Player</th><th class=\"n\">Score</th>"
        "</tr></thead><tbody>";
    // Without the empty check, a view with no player would highlight any row whose player id is
    // empty.
    for (const auto& r : view.rows) html += Row(r, !view.player.empty() && r.player == view.player);
    html += "</tbody></table>";
  }
  if (!view.nextCursor.empty()) {
    // Encodes the raw board name, not the escaped copy, whose entities would change the address.
    std::string link =
        "/boards/" + PercentEncode(view.board) + "?cursor=" + PercentEncode(view.nextCursor);
    // "&amp;" is how '&' is written inside an HTML attribute; the browser requests "&player=".
    if (!view.player.empty()) link += "&amp;player=" + PercentEncode(view.player);
    html += "<a class=\"more\" href=\"" + link + "\">Next page &rarr;</a>";
  }
  html += "</body></html>\n";
  return html;
}

}  // namespace squall
