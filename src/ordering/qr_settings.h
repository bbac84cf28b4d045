#pragma once
// The settings file "er.ini" beside the program: the paths of the two payment QR pictures.

#include <QString>

inline const QString kWeChatSection = QStringLiteral("微信支付");
inline const QString kAlipaySection = QStringLiteral("支付宝支付");
// The key of the picture path in either section.
inline const QString kQrPathKey = QStringLiteral("地址");
// What a path that was never stored reads as; never written.
inline const QString kNoPath = QStringLiteral("无");

QString qr_settings_file();
// The stored path of the section's picture, or kNoPath.
QString read_qr_path(const QString& section);
// 1 = stored; 0 when the file cannot carry the path (it is then unchanged).
int write_qr_path(const QString& section, const QString& path);
