// Known text lines of a page; see the header.
#include "GroundTruth.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

double TGroundTruthLine::ShiftAt(double x) const {
    if (x1 <= x0)
        return 0;
    return rise * std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
}

std::optional<std::vector<TGroundTruthLine>> ReadGroundTruth(const QString& file, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file + QStringLiteral(": ") + f.errorString();
        return std::nullopt;
    }
    std::vector<TGroundTruthLine> lines;
    QTextStream in(&f);
    int number = 0;
    while (!in.atEnd()) {
        const QString row = in.readLine().trimmed();
        ++number;
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        double v[5] = {0, 0, 0, 0, 0};
        bool ok = parts.size() == 4 || parts.size() == 5;
        for (int i = 0; ok && i < parts.size(); ++i)
            v[i] = parts.at(i).toDouble(&ok);
        if (!ok || v[2] < v[0] || v[3] < v[1]) {
            if (error)
                *error = QStringLiteral(
                             "%1:%2: expected \"x0 y0 x1 y1 [rise]\" with x0 <= x1 "
                             "and y0 <= y1")
                             .arg(file)
                             .arg(number);
            return std::nullopt;
        }
        lines.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    return lines;
}

bool WriteGroundTruth(const QString& file, const std::vector<TGroundTruthLine>& lines) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "# x0 y0 x1 y1 rise\n";
    for (const TGroundTruthLine& l : lines) {
        out << qRound(l.x0) << ' ' << qRound(l.y0) << ' ' << qRound(l.x1) << ' ' << qRound(l.y1);
        if (qRound(l.rise) != 0)
            out << ' ' << qRound(l.rise);
        out << '\n';
    }
    out.flush();
    return f.commit();
}

QString GroundTruthFileFor(const QString& page) {
    const QString beside = page + QStringLiteral(".lines");
    if (QFileInfo::exists(beside))
        return beside;
    const QFileInfo info(page);
    const QString replaced =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".lines"));
    return QFileInfo::exists(replaced) ? replaced : QString();
}

namespace {

bool sameRow(const TGroundTruthLine& a, const TGroundTruthLine& b) {
    const double x = (std::max(a.x0, b.x0) + std::min(a.x1, b.x1)) / 2;
    const double overlap =
        std::min(a.BottomAt(x), b.BottomAt(x)) - std::max(a.TopAt(x), b.TopAt(x));
    return overlap > 0.5 * std::min(a.y1 - a.y0, b.y1 - b.y0);
}

TGroundTruthLine joined(const TGroundTruthLine& a, const TGroundTruthLine& b) {
    TGroundTruthLine j;
    j.x0 = std::min(a.x0, b.x0);
    j.x1 = std::max(a.x1, b.x1);
    j.y0 = std::min(a.TopAt(j.x0), b.TopAt(j.x0));
    j.y1 = std::max(a.BottomAt(j.x0), b.BottomAt(j.x0));
    j.rise = std::max(a.TopAt(j.x1), b.TopAt(j.x1)) - std::max(a.TopAt(j.x0), b.TopAt(j.x0));
    if (a.rise == 0 && b.rise == 0)
        j.rise = 0;
    return j;
}

}  // namespace

std::vector<TGroundTruthColumn> TruthColumns(std::vector<TGroundTruthLine> lines) {
    std::sort(lines.begin(), lines.end(),
              [](const TGroundTruthLine& a, const TGroundTruthLine& b) { return a.x0 < b.x0; });
    std::vector<TGroundTruthColumn> columns;
    for (const TGroundTruthLine& l : lines) {
        if (columns.empty() || l.x0 > columns.back().right)
            columns.push_back({l.x0, l.x1, {}});
        columns.back().right = std::max(columns.back().right, l.x1);
        columns.back().lines.push_back(l);
    }
    for (TGroundTruthColumn& c : columns) {
        const double x = c.CentreX();
        auto byMiddle = [x](const TGroundTruthLine& a, const TGroundTruthLine& b) {
            return a.MiddleAt(x) < b.MiddleAt(x);
        };
        std::sort(c.lines.begin(), c.lines.end(), byMiddle);
        std::vector<TGroundTruthLine> rows;
        for (const TGroundTruthLine& l : c.lines) {
            if (!rows.empty() && sameRow(rows.back(), l))
                rows.back() = joined(rows.back(), l);
            else
                rows.push_back(l);
        }
        std::sort(rows.begin(), rows.end(), byMiddle);
        c.lines = std::move(rows);
    }
    return columns;
}
