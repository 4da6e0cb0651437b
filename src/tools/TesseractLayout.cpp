// Tesseract's layout analysis as a line finder; see the header.
#include "TesseractLayout.h"

#include <algorithm>
#include <memory>

#ifdef QUILLAN_HAVE_TESSERACT
#include <tesseract/baseapi.h>
#include <tesseract/pageiterator.h>
#endif

// Turns the text lines of Tesseract's page segmentation into the program's TLineMap. Each line's
// box and baseline are read from the page iterator, the lines are grouped into columns by
// horizontal overlap, and each column gets its lines from top to bottom and a typical pitch.
// Without the library the map holds only the page size and image key, so callers ask here first to
// tell that from a page without lines.
bool TesseractLayoutAvailable() {
#ifdef QUILLAN_HAVE_TESSERACT
    return true;
#else
    return false;
#endif
}

TLineMap FindTextLinesByTesseract(const QImage& source) {
    TLineMap map;
    map.pageSize = source.size();
    map.imageKey = source.cacheKey();
#ifdef QUILLAN_HAVE_TESSERACT
    const QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    tesseract::TessBaseAPI api;
    api.InitForAnalysePage();
    api.SetPageSegMode(tesseract::PSM_AUTO_ONLY);
    // Rows of a QImage are padded to four bytes, so the real row length is passed rather than the
    // width.
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    if (!it)
        return map;
    std::vector<TTextLine> lines;
    do {
        int l = 0, t = 0, r = 0, b = 0;
        // In a do-while, continue jumps to the condition, so the iterator still moves on.
        if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
            continue;
        TTextLine line;
        line.left = l;
        line.right = r;
        line.top = t;
        line.bottom = b;
        line.middle = (t + b) / 2.0;
        line.baseline = b;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // A baseline without width would divide by zero; such a line keeps the bottom of its box.
        if (it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 > x1) {
            line.slope = double(y2 - y1) / (x2 - x1);
            line.baseline = y1 + line.slope * (line.CentreX() - x1);
        }
        lines.push_back(line);
    } while (it->Next(tesseract::RIL_TEXTLINE));
    // Columns: lines whose horizontal extents overlap, each top to bottom.
    std::sort(lines.begin(), lines.end(),
              [](const TTextLine& a, const TTextLine& b) { return a.left < b.left; });
    std::vector<std::vector<TTextLine>> groups;
    int right = 0;
    for (const TTextLine& l : lines) {
        // Needs the sort by left edge: spans 100-500, 120-480 and 600-900 give two groups.
        if (groups.empty() || l.left > right)
            groups.emplace_back();
        right = groups.back().empty() ? l.right : std::max(right, l.right);
        groups.back().push_back(l);
    }
    for (std::vector<TTextLine>& group : groups) {
        TLineColumn column;
        column.left = group.front().left;
        column.right = column.left;
        for (const TTextLine& l : group)
            column.right = std::max(column.right, l.right);
        std::sort(group.begin(), group.end(),
                  [](const TTextLine& a, const TTextLine& b) { return a.middle < b.middle; });
        std::vector<double> gaps;
        for (size_t k = 0; k < group.size(); ++k) {
            group[k].column = int(map.columns.size());
            column.lines.push_back(int(map.lines.size()));
            map.lines.push_back(group[k]);
            if (k > 0)
                gaps.push_back(group[k].middle - group[k - 1].middle);
        }
        std::sort(gaps.begin(), gaps.end());
        // The median resists paragraph gaps: 40, 42, 90 gives 42.
        column.pitch = gaps.empty() ? 1.5 * group.front().Height() : gaps[gaps.size() / 2];
        map.columns.push_back(std::move(column));
    }
#endif
    return map;
}
