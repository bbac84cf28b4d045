// The program killed with SIGKILL while it stores: after every kill the database passes its
// integrity check and holds exactly one complete order (or category list) that was written,
// the last one reported stored or the one after it, never a mixture or a half; and every
// dining table created has its order table. Enough of the kills must fall inside a write for
// this to show anything.

#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "harness.h"

namespace {

constexpr int kKills = 30;
// Kills that must fall inside a write transaction. Most do (the writers spend most of their
// time writing; under the sanitizers about half), so fewer means that the kills missed what they
// are meant to hit.
constexpr int kMinKillsInsideWrites = kKills / 4;

// As the writer makes them: order k has this many lines.
int order_rows(long k)
{
    return 1 + int(k % 37) * 3;
}

class CrashSafetyTest : public AppTest {
protected:
    // A bare connection, as the next start of the program would open the file (it rolls back
    // what a killed writer left half done).
    QString integrity()
    {
        sqlite3* db = nullptr;
        QString result;
        if (sqlite3_open_v2(database_file().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* check = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
                while (sqlite3_step(check) == SQLITE_ROW)
                    result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
            }
            sqlite3_finalize(check);
        }
        sqlite3_close_v2(db);
        return result;
    }

    // Starts the writer, lets it store at least once, kills it at a random moment after that
    // and gives the numbers it reported stored.
    QList<long> run_and_kill(const QStringList& arguments, std::mt19937& random)
    {
        QProcess writer;
        writer.setProgram(QStringLiteral(CRASH_WRITER));
        writer.setArguments(arguments);
        writer.start();
        EXPECT_TRUE(writer.waitForStarted(10000));
        QByteArray output;
        while (!output.contains('\n') && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(10000);
            output += writer.readAllStandardOutput();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        EXPECT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
        writer.kill(); // SIGKILL
        writer.waitForFinished(10000);
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
        output += writer.readAllStandardOutput();
        QList<long> reported;
        const QList<QByteArray> lines = output.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) reported << lines[i].toLong(); // the last piece is unfinished
        return reported;
    }

    // Starts the writer kKills times and kills it each time. After each kill the database
    // passes its integrity check and `held` gives what the table holds, -1 for anything but a
    // whole write: it must be the last value reported stored, or the next one when the kill
    // fell between its commit and its report. `arguments` start the writer from what is held.
    void kill_again_and_again(const std::function<QStringList(long held)>& arguments, const std::function<long()>& held)
    {
        std::mt19937 random = seeded_random();
        long now = 0;
        int inside_writes = 0;
        for (int kill = 1; kill <= kKills; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            const QList<long> reported = run_and_kill(arguments(now), random);
            ASSERT_FALSE(reported.isEmpty());
            if (QFile::exists(database_file() + QStringLiteral("-journal"))) ++inside_writes; // left by a write
            EXPECT_EQ(integrity(), QStringLiteral("ok"));
            now = held();
            ASSERT_TRUE(now == reported.last() || now == reported.last() + 1)
                << "the table holds " << now << ", last reported " << reported.last();
        }
        std::printf("%d of %d kills fell inside a write\n", inside_writes, kKills);
        RecordProperty("kills_inside_writes", inside_writes);
        EXPECT_GE(inside_writes, kMinKillsInsideWrites);
    }

    std::mt19937 seeded_random()
    {
        const unsigned seed = std::random_device{}();
        RecordProperty("seed", std::to_string(seed));
        std::printf("random seed %u\n", seed);
        return std::mt19937(seed);
    }
};

// Order k has lines "k-1" ... "k-n", all priced k, quantities 1 ... n; gives k, or -1 for a
// table that holds anything else.
long complete_order(const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return -1;
    const long k = rows[0][1].toString().section('-', 0, 0).toLong();
    if (rows.size() != order_rows(k)) return -1;
    for (int j = 1; j <= int(rows.size()); ++j) {
        const QVariantList& row = rows[j - 1];
        if (row[1].toString() != QStringLiteral("%1-%2").arg(k).arg(j) || row[2].toString() != QString::number(k)
            || row[3].toString() != QString::number(j))
            return -1;
    }
    return k;
}

TEST_F(CrashSafetyTest, KilledOrderStoreLeavesOneCompleteOrder)
{
    exec_sql(QStringLiteral("CREATE TABLE \"菜单_1\" (\"图片\" Image, \"菜名称\" Text, \"价格\" Text, \"菜类型\" Text)"));
    // The table starts with no order; each start goes on with the order after the one held.
    kill_again_and_again(
        [&](long held) { return QStringList{QStringLiteral("order"), database_file(), QString::number(held + 1)}; },
        [&] { return complete_order(rows(QStringLiteral("菜单_1"))); });
}

TEST_F(CrashSafetyTest, KilledCategoryRewriteLeavesOneCompleteList)
{
    kill_again_and_again([&](long) { return QStringList{QStringLiteral("category"), database_file()}; },
                         [&]() -> long {
                             const QList<QVariantList> stored = rows(QStringLiteral("分类设置"));
                             for (qsizetype i = 0; i < stored.size(); ++i)
                                 if (stored[i][1].toString() != QStringLiteral("c%1").arg(i + 1)) return -1;
                             return stored.size();
                         });
}

// "创建" killed at any moment: no new dining table, or one with its whole order table.
TEST_F(CrashSafetyTest, KilledCreationLeavesEveryDiningTableWithItsOrderTable)
{
    const QStringList order_columns{QStringLiteral("图片"), QStringLiteral("菜名称"), QStringLiteral("价格"),
                                    QStringLiteral("菜类型")};
    kill_again_and_again(
        [&](long held) { return QStringList{QStringLiteral("create"), database_file(), QString::number(held + 1)}; },
        [&]() -> long {
            const QList<QVariantList> seats = rows(QStringLiteral("座子"));
            const long count = seats.size();
            for (long n = 1; n <= count; ++n) {
                const QVariantList& seat = seats[n - 1];
                if (seat[1].toString() != QStringLiteral("桌%1").arg(n) || seat[2].toString() != QString::number(n)
                    || column_names(QStringLiteral("菜单_%1").arg(n)) != order_columns) {
                    ADD_FAILURE() << "dining table " << n << " is not whole, or has no whole order table";
                    return -1;
                }
            }
            // Nor an order table without its dining table.
            if (table_exists(QStringLiteral("菜单_%1").arg(count + 1))) return -1;
            return count;
        });
}

} // namespace
