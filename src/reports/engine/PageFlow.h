#pragma once

#include "reports/engine/PreparedReport.h"

#include <functional>
#include <optional>

// Puts laid-out bands onto pages one below the other: a new page when a band does not fit,
// the page header at the top and the page footer at the bottom of every page, and a band that
// is taller than what is left broken across pages at a line of its texts.
namespace report {

struct LaidBand {
    double height = 0;
    std::vector<PreparedObject> objects; // x on the page, y from the band's top
    bool canBreak = false;
};

class PageFlow {
  public:
    struct Hooks {
        std::function<std::optional<LaidBand>()> pageHeader; // evaluated on each new page
        std::function<std::optional<LaidBand>()> pageFooter; // evaluated when a page is full
        std::function<void()> pageStarted;
        std::function<void(const LaidBand &)>
            placed; // as each band takes its place, whole or in part
    };

    // footerHeight: the height kept free at the bottom of every page for the page footer.
    PageFlow(PreparedReport &out, QSizeF pageSize, double top, double bottom, double footerHeight,
             Hooks hooks);

    // Starts the first page of this flow; its header comes with placeHeader().
    void begin();
    void placeHeader();
    // Places a band, breaking pages as needed.
    void place(LaidBand band);
    // A page break unless the current page holds nothing but its header.
    void breakPage();
    // Closes the last page (its footer).
    void finish();

    int pageNumber() const { return pageNumber_; } // 1-based, counting earlier flows too

  private:
    void newPage();
    void closePage();
    void put(LaidBand &&band, double y, PageBand from = PageBand::Body);
    double free() const { return contentBottom() - y_; }
    double contentBottom() const { return bottom_ - footerHeight_; }
    // The part of `band` below `at`, removed from `band`; texts are cut between lines.
    LaidBand splitAt(LaidBand &band, double at) const;

    PreparedReport &out_;
    QSizeF size_;
    double top_, bottom_, footerHeight_;
    Hooks hooks_;
    double y_ = 0;
    double contentTop_ = 0; // below the page header
    int pageNumber_ = 0;
};

} // namespace report
