#pragma once
// A small restaurant to look at: a run directory filled as a user would have filled it.

#include <QString>

// What the sample holds, for those who open its windows.
inline const QString kSampleOrderedTable = QStringLiteral("1");  // the dining table with an order
inline const QString kSampleDish = QStringLiteral("宫保鸡丁");   // a dish of the menu

// Fills `dir`, an existing folder without a database, with:
// - ffvbbvc.mdb, made as make_database makes it;
// - four dining tables with pictures, each with its order table; table kSampleOrderedTable
//   holds an order of three lines;
// - six dishes with 100 x 100 pictures in the two categories of 分类设置, kSampleDish among them;
// - three employees with photos;
// - er.ini naming the two QR pictures wechat_qr.png and alipay_qr.png, placed beside it.
// On failure `error` (when given) says why; the folder may then hold a part of the sample.
bool make_sample_run_directory(const QString& dir, QString* error);
