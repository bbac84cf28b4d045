// Makes the empty restaurant database: make_database [--keep-existing] <path>
// A database that exists is never overwritten: it may hold a user's data.

#include "schema.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>

// Exit codes: 0 when the database was made or kept, 1 when making it failed, 2 for wrong
// arguments.
int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // The flag counts only as the first argument. After a path it stays in the list, which then
    // has two entries and leads to the usage text.
    const bool keep_existing = !args.isEmpty() && args.first() == QStringLiteral("--keep-existing");
    if (keep_existing)
        args.removeFirst();
    if (args.size() != 1 || args.first().isEmpty() || args.first().startsWith(u'-')) {
        std::fprintf(stderr, "usage: make_database [--keep-existing] <path>\n");
        return 2;
    }
    const QString path = args.first();

    const QByteArray shown = path.toLocal8Bit();
    // This has to come before create_base_tables, which reports an existing file as an error. Only
    // a regular file is kept.
    if (keep_existing && QFileInfo(path).isFile()) {
        std::printf("kept the existing database %s\n", shown.constData());
        return 0;
    }
    QString error;
    if (!create_base_tables(path, &error)) {
        std::fprintf(stderr, "make_database: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("made the database %s\n", shown.constData());
    return 0;
}
