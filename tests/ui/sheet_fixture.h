// Settings folders for the settings editor's tests: the files written
// from UTF-8 text as the program stores them (cp932, CR LF), and read back.
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <string_view>
#include <vector>

#include "cp932/qt/cp932_qt.h"
#include "settings/settings_file.h"
#include "tests/support/options_record.h"
#include "ui/platform/modal_hook.h"

namespace sheet_test {

inline std::string cp(const QString& text) { return korimbe::toCp932(text).value(); }

// Values 1..24 of a valid setting.
inline QStringList validValues() {
    return {
        QStringLiteral("1"),  QStringLiteral("2"),      QStringLiteral("1"),         QStringLiteral("0"),
        QStringLiteral("1"),  QStringLiteral("0"),      QStringLiteral("1"),         QStringLiteral("0"),
        QStringLiteral("1"),  QStringLiteral("0"),      QStringLiteral("ＭＳ 明朝"), QStringLiteral("太字"),
        QStringLiteral("14"), QStringLiteral("12AB56"), QStringLiteral("FFFFF0"),    QStringLiteral("3"),
        QStringLiteral("10"), QStringLiteral("20"),     QStringLiteral("30"),        QStringLiteral("40"),
        QStringLiteral("2"),  QStringLiteral("PT"),     QStringLiteral("5"),         QStringLiteral("em")};
}

// A record with the given values (fewer than 24 end it early); labels as the store writes them.
inline QString record(const QString& name, const QStringList& values) {
    QString text = QStringLiteral("START\n//設定名\n") + name + QLatin1Char('\n');
    for (qsizetype i = 0; i < values.size(); ++i)
        text += QStringLiteral("//%1\n%2\n").arg(i + 1).arg(values[i]);
    return text + QStringLiteral("END\n");
}

// A korim3.ini record with the given options (fewer than four end it early).
inline QString optionsRecord(const QString& name, const QStringList& values) {
    std::vector<std::string> bytes;
    for (const QString& value : values) bytes.push_back(cp(value));
    return korimbe::fromCp932(korimbe::testing::optionsRecordText(
        cp(name), std::vector<std::string_view>(bytes.begin(), bytes.end())));
}

class Folder {
public:
    Folder() { QVERIFY(m_dir.isValid()); }

    // Ends with a separator, as the program folder does.
    std::string path() const { return QFile::encodeName(m_dir.path() + QLatin1Char('/')).toStdString(); }
    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    void write(const char* name, const QString& text) const {
        QByteArray bytes = QByteArray::fromStdString(cp(text));
        bytes.replace("\n", "\r\n");
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeSettings(const QString& records) const { write("korim2.ini", records); }
    void writeOptions(const QString& records) const { write("korim3.ini", records); }
    void writeNames(const QStringList& names) const {
        write("korim1.ini", names.join(QLatin1Char('\n')) + '\n');
    }

    QByteArray bytes(const char* name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Values 1..24 of a record as the store finds them; empty when it is not there.
    QStringList values(const QString& name) const {
        const auto found = korimbe::SettingsFile(path()).find(cp(name));
        QStringList out;
        if (!found || !found.value().found) return out;
        for (int i = 0; i < found.value().count; ++i) out << korimbe::fromCp932(found.value().values[i]);
        return out;
    }

    // The four options of a setting as the store finds them (inputEncoding,
    // outputEncoding, declareCharset, linkHttps); empty when it is not there.
    QStringList options(const QString& name) const {
        const auto found = korimbe::SettingsFile(path()).find(cp(name));
        QStringList out;
        if (!found || !found.value().found) return out;
        for (korimbe::SettingMember m : {&korimbe::Setting::inputEncoding, &korimbe::Setting::outputEncoding,
                                         &korimbe::Setting::declareCharset, &korimbe::Setting::linkHttps})
            out << korimbe::fromCp932(*found.value().value(m));
        return out;
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace sheet_test
