#include "QtJson.h"

#include <QCryptographicHash>
#include <QJsonDocument>

QByteArray QtJson::Indented(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray QtJson::Indented(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString QtJson::Md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString QtJson::IndentedMd5(const QJsonObject& object)
{
    return Md5(Indented(object));
}
