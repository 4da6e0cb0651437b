// The word-wrap step of the image following the typing, and the shortfall the highlighter
// makes up at the end of the image.
#include <QTest>

#include "FollowTyping.h"

// Checks two integer functions that need neither image nor window, using a step size of 25
// throughout. A table of line, current line and key drives WrapStep, while Shortfall is called
// directly with worked values.
class tst_FollowTyping : public QObject {
    Q_OBJECT
private slots:
    void wrapStep_data();
    void wrapStep();
    void shortfall();
};

void tst_FollowTyping::wrapStep_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("step");
    QTest::newRow("typed word wraps") << 4 << 3 << int('A') << 25;
    QTest::newRow("wrap over several lines is one step") << 7 << 3 << int('A') << 25;
    QTest::newRow("Enter") << 4 << 3 << FollowTyping::kEnter << 0;
    QTest::newRow("arrow down") << 4 << 3 << FollowTyping::kDown << 0;
    QTest::newRow("page up") << 2 << 3 << FollowTyping::kPageUp << 0;
    QTest::newRow("click, no key") << 9 << 3 << FollowTyping::kNoKey << 0;
    // Only a move to a lower line steps back with this key; the next row moves forward and gives
    // 0.
    QTest::newRow("Backspace joins a line back") << 2 << 3 << FollowTyping::kBackspace << -25;
    QTest::newRow("Backspace forward") << 4 << 3 << FollowTyping::kBackspace << 0;
    QTest::newRow("same line") << 3 << 3 << int('A') << 0;
}

void tst_FollowTyping::wrapStep() {
    QFETCH(int, line);
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(int, step);
    QCOMPARE(FollowTyping::WrapStep(line, current, key, 25), step);
}

void tst_FollowTyping::shortfall() {
    QCOMPARE(FollowTyping::Shortfall(100, 125, 25), 0);
    // 100 + 25 needs 125, only 110 is there, so 15 is missing.
    QCOMPARE(FollowTyping::Shortfall(100, 110, 25), 15);
    QCOMPARE(FollowTyping::Shortfall(100, 100, 25), 25);
}

QTEST_GUILESS_MAIN(tst_FollowTyping)
#include "tst_FollowTyping.moc"
