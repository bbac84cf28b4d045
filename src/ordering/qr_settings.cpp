/*
 * Keeps both picture paths in one ini file, so that reading and writing go through the same file
 * name and key.
 */
#include "qr_settings.h"

#include "files.h"
#include "ini.h"

QString qr_settings_file()
{
    return GetRunDirectory() + QStringLiteral("/er.ini");
}

QString read_qr_path(const QString& section)
{
    return ReadIniValue(qr_settings_file(), section, kQrPathKey, kNoPath);
}

int write_qr_path(const QString& section, const QString& path)
{
    return WriteIniValue(qr_settings_file(), section, kQrPathKey, path);
}
