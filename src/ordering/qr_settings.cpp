#include "qr_settings.h"

#include "files.h"
#include "ini.h"

namespace {

const QString kPathKey = QStringLiteral("地址");

} // namespace

QString qr_settings_file()
{
    return GetRunDirectory() + QStringLiteral("/er.ini");
}

QString read_qr_path(const QString& section)
{
    return ReadIniValue(qr_settings_file(), section, kPathKey, kNoPath);
}

int write_qr_path(const QString& section, const QString& path)
{
    return WriteIniValue(qr_settings_file(), section, kPathKey, path);
}
