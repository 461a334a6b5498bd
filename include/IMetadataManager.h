#pragma once

#include <QJsonObject>
#include <QString>

class MetadataOptions;

// The metadata documents that describe each user file a REST client may fetch (reports,
// images, other files), kept in hidden side files ("." + name + ".metadata") beside the
// files, and the document that describes the instrument itself.
class IMetadataManager
{
public:
    // Builds the document of the options' file and stores it in the file's side file;
    // false when the storage is exported, the file is missing or the side file cannot be
    // written (an older side file then stays as it was).
    virtual bool WriteMetadata(MetadataOptions* options) = 0;
    // The document of a user file: its side file when there is one, else one built now.
    // *found tells whether the file itself exists; a path outside the user files, or
    // exported storage, gives an empty object with *found false.
    virtual QJsonObject GetMetadata(QString path, bool* found) = 0;
    // Removes the side file of a path; true when none is left beside the file (there was
    // none, or it went), false when it stays, while the storage is exported and for a path
    // outside the user files.
    virtual bool DeleteMetadata(QString path) = 0;
    // What the instrument is: model, serial number, versions, calibration, Bluetooth
    // address, GNSS module.
    virtual QJsonObject GetTechInfo() = 0;

    virtual ~IMetadataManager() = default;
};
