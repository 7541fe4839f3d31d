// Writing a settings-map file as the build does: the XML document under one RC4 stream with the
// program's settings-map key.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/base/rc4.h"
#include "core/files/cipher_key_defaults.h"

inline void write_sg_map(const QString& path, QByteArray xml) {
    tsRc4State rc4;
    ASSERT_EQ(rc4_init(&rc4, CIPHER_DEFAULT_SG_MAP_KEY, sizeof CIPHER_DEFAULT_SG_MAP_KEY), 0);
    rc4_crypt(&rc4, xml.data(), static_cast<size_t>(xml.size()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(xml), xml.size());
}
