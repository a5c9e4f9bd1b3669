#ifndef NORVCLI_FRONTEND_PARSEDOBJECTSPD_H
#define NORVCLI_FRONTEND_PARSEDOBJECTSPD_H

// Parsed objects of the physical-drive commands, the drive-security key commands and the
// host-caching command.

#include <stdint.h>

#include "ParsedObjectBases.h"

// A command on drives of the shared list that FORCE may push through.
template <class Self>
class ForcedDrivesParsedObject : public ParsedObject {
public:
    ForcedDrivesParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint8_t force, uint8_t adapter)
        : ParsedObject(commandId, adapter), force(force), drives_(drives) {}
    ParsedObject* clone() const override { return new Self(getCommandId(), drives_.get(), force, getAdapter()); }

    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

    uint8_t force;

private:
    SharedDriveList drives_;
};

// PDOFFLINE, PDMAKEGOOD or PDMAKEJBOD, told apart by the command code.
class PdOffLineParsedObject : public ForcedDrivesParsedObject<PdOffLineParsedObject> {
public:
    using ForcedDrivesParsedObject::ForcedDrivesParsedObject;
};

class PdFwDownloadPo : public ParsedObject {
public:
    PdFwDownloadPo(uint16_t commandId, uint8_t offline, uint8_t forceActivate, uint8_t sataBridge,
                   ArrayList<EnclSlotId*>* drives, const string& fileName, int32_t mode, uint8_t encdevIdList,
                   uint8_t adapter)
        : ParsedObject(commandId, adapter), fileName_(fileName), sataBridge_(sataBridge), offline_(offline),
          forceActivate_(forceActivate), encdevIdList_(encdevIdList), mode_(mode), drives_(drives) {}
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }
    uint8_t isSataBridge() const { return sataBridge_; }
    uint8_t isOffline() const { return offline_; }
    uint8_t isForceActivate() const { return forceActivate_; }
    // 1 when the drives were named by device id: each list entry then holds the device id as
    // its enclosure id and slot 0.
    uint8_t isEncdevIdList() const { return encdevIdList_; }
    int32_t getMode() const { return mode_; }
    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

private:
    string fileName_;
    uint8_t sataBridge_;
    uint8_t offline_;
    uint8_t forceActivate_;
    uint8_t encdevIdList_;
    int32_t mode_;
    SharedDriveList drives_;
};

// An operation (start, stop, progress, suspend, resume) on drives the object copied for itself.
template <class Self>
class PdDriveOperationParsedObject : public ParsedObject {
public:
    PdDriveOperationParsedObject(uint16_t commandId, const ArrayList<PdIdListObject*>* drives, uint16_t operation,
                                 uint8_t adapter)
        : ParsedObject(commandId, adapter), drives(newOwnPdIdList(drives)), operation_(operation) {}
    ParsedObject* clone() const override { return new Self(getCommandId(), drives, operation_, getAdapter()); }
    ~PdDriveOperationParsedObject() override { deletePdIdList(drives); }

    uint16_t getOperation() const { return operation_; }

    ArrayList<PdIdListObject*>* drives; // owned

private:
    uint16_t operation_;
};

class PdCopyBackParsedObject : public PdDriveOperationParsedObject<PdCopyBackParsedObject> {
public:
    using PdDriveOperationParsedObject::PdDriveOperationParsedObject;
};

class PdRebuildParsedObject : public PdDriveOperationParsedObject<PdRebuildParsedObject> {
public:
    using PdDriveOperationParsedObject::PdDriveOperationParsedObject;
};

// PDONLINE, PDMARKMISSING, PDGETMISSING and PDLOCATE all travel as PDONLINE; the operation
// tells which was typed.
class PdOnLineParsedObject : public ParsedObject {
public:
    PdOnLineParsedObject(uint16_t commandId, const ArrayList<PdIdListObject*>* drives, uint8_t operation,
                         uint8_t locateStop, uint8_t adapter)
        : ParsedObject(commandId, adapter), drives(newOwnPdIdList(drives)), operation_(operation),
          locateStop_(locateStop) {}
    ParsedObject* clone() const override;
    ~PdOnLineParsedObject() override;

    // 0 mark missing, 1 list missing drives, 2 online, 3 locate
    uint8_t getOperation() const { return operation_; }
    uint8_t isLocateStop() const { return locateStop_; }

    ArrayList<PdIdListObject*>* drives; // owned

private:
    uint8_t operation_;
    uint8_t locateStop_;
};

class PdHspParsedObject : public ParsedObject {
public:
    PdHspParsedObject(uint16_t commandId, const ArrayList<PdIdListObject*>* drives,
                      const ArrayList<unsigned char*>* arrays, uint8_t enclAffinity, uint8_t dedicated,
                      uint8_t revertible, int32_t set, uint8_t adapter);
    ParsedObject* clone() const override;
    ~PdHspParsedObject() override;

    ArrayList<PdIdListObject*>* drives; // owned
    ArrayList<unsigned char*>* arrays;  // owned, with each array number
    uint8_t enclAffinity;
    uint8_t dedicated;
    uint8_t revertible;
    int32_t set; // non-zero SET, 0 RMV
};

class PdInfoParsedObject : public ParsedObject {
public:
    PdInfoParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint8_t adapter)
        : ParsedObject(commandId, adapter), drives_(drives) {}
    ParsedObject* clone() const override;

    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

private:
    SharedDriveList drives_;
};

class PdReplaceMissingParsedObject : public PdInfoParsedObject {
public:
    PdReplaceMissingParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint8_t array, uint8_t row,
                                 uint8_t adapter)
        : PdInfoParsedObject(commandId, drives, adapter), array_(array), row_(row) {}
    ParsedObject* clone() const override;

    uint8_t getArray() const { return array_; }
    uint8_t getRow() const { return row_; }

private:
    uint8_t array_;
    uint8_t row_;
};

// The drive list stays the parser's: this object neither copies nor frees it.
class PdPrpRmvParsedObject : public ParsedObject {
public:
    PdPrpRmvParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint8_t undo, uint8_t adapter)
        : ParsedObject(commandId, adapter), undo(undo), drives_(drives) {}
    ParsedObject* clone() const override;

    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_; }

    uint8_t undo;

private:
    ArrayList<EnclSlotId*>* drives_;
};

class PdClrParsedObject : public ParsedObject {
public:
    PdClrParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint8_t operation, uint8_t adapter)
        : ParsedObject(commandId, adapter), operation(operation), drives_(drives) {}
    ParsedObject* clone() const override;

    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

    uint8_t operation; // 0 start, 1 stop, 2 show progress, 3 progress display

private:
    SharedDriveList drives_;
};

// PDLIST or GETPRESERVEDCACHELIST, as typed.
class PdListParsedObject : public PlainParsedObject<PdListParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class DpmStatParsedObject : public ParsedObject {
public:
    DpmStatParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint16_t operation, uint8_t adapter)
        : ParsedObject(commandId, adapter), operation_(operation), statType_(255), drives_(drives) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }
    uint16_t getStatType() const { return statType_; }
    void setStatType(uint16_t statType) { statType_ = statType; }
    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

private:
    uint16_t operation_;
    uint16_t statType_;
    SharedDriveList drives_;
};

// Carries keys and passphrases typed by the administrator: kept in memory only, never formatted
// for output, and overwritten when the object goes.
class LockKeyParsedObject : public ParsedObject {
public:
    // The adapter stands sixth.
    LockKeyParsedObject(uint16_t commandId, const string& securityKey, const string& passphrase, const string& keyId,
                        uint8_t useEkms, uint8_t adapter, const string& oldSecurityKey, uint8_t oldIsPassphrase)
        : ParsedObject(commandId, adapter), useEkms(useEkms), oldIsPassphrase(oldIsPassphrase),
          securityKey_(securityKey), passphrase_(passphrase), oldSecurityKey_(oldSecurityKey), keyId_(keyId) {}
    ParsedObject* clone() const override;
    ~LockKeyParsedObject() override;

    string getSecurityKey() const { return securityKey_; }
    string getPassphrase() const { return passphrase_; }
    string getOldSecurityKey() const { return oldSecurityKey_; }
    string getKeyId() const { return keyId_; }

    uint8_t useEkms;
    uint8_t oldIsPassphrase;

private:
    string securityKey_;
    string passphrase_;
    string oldSecurityKey_;
    string keyId_;
};

// DESTROYSECURITYKEY, or DELETESECURITYKEY travelling under its code.
class DestroyLockKeyParsedObject : public ParsedObject {
public:
    DestroyLockKeyParsedObject(uint16_t commandId, uint8_t force, uint8_t typedAsDelete, uint8_t adapter)
        : ParsedObject(commandId, adapter), force(force), typedAsDelete(typedAsDelete) {}
    ParsedObject* clone() const override;

    uint8_t force;
    uint8_t typedAsDelete;
};

// PDREPROVISION or PDINSTANTSECUREERASE, told apart by the command code.
class PdReprovisionParsedObject : public ForcedDrivesParsedObject<PdReprovisionParsedObject> {
public:
    using ForcedDrivesParsedObject::ForcedDrivesParsedObject;
};

class AdPdKeyIDGetSetParsedObject : public ParsedObject {
public:
    AdPdKeyIDGetSetParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, const string& keyId,
                                uint8_t adapter)
        : ParsedObject(commandId, adapter), drives_(drives), keyId_(keyId) {}
    ParsedObject* clone() const override;

    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }
    string getKeyId() const { return keyId_; }

private:
    SharedDriveList drives_;
    string keyId_;
};

// The host-caching command: one object for the whole command line, whatever adapters were named.
class VmohCmdParsedObject : public VmohParsedObject {
public:
    // Each name is copied into a string of the object's own; a null list gives an empty one.
    VmohCmdParsedObject(uint16_t commandId, uint8_t group, uint8_t subCommand, const ArrayList<string*>* names,
                        uint8_t configured, uint8_t force, uint8_t allDevices, uint8_t deviceIndex,
                        uint8_t solvantorInfo);
    ParsedObject* clone() const override;
    ~VmohCmdParsedObject() override;

    uint8_t getGroup() const { return group_; }
    uint8_t getSubCommand() const { return subCommand_; }
    uint8_t getDeviceIndex() const { return deviceIndex_; }
    const ArrayList<string*>* getNameList() const { return &names_; }
    uint8_t isConfigured() const { return configured_; }
    uint8_t isForce() const { return force_; }
    uint8_t isAllDevices() const { return allDevices_; }
    uint8_t isSolvantorInfo() const { return solvantorInfo_; }

private:
    uint8_t subCommand_;
    uint8_t group_;
    uint8_t deviceIndex_;
    ArrayList<string*> names_;
    uint8_t configured_;
    uint8_t force_;
    uint8_t allDevices_;
    uint8_t solvantorInfo_;
};

#endif
