/*
 * Declares the parsed-object types that hold the options of logical-drive and configuration
 * commands. Each object is filled once by its constructor, read through getters or public flag
 * fields, and duplicated by clone(), which calls the same constructor again. Commands with no
 * options of their own reuse the PlainLdParsedObject and PlainParsedObject templates. The others
 * store small integer options, keep names and byte lists as private copies, and hold drive lists
 * in a SharedDriveList that several objects can reference. ForeignCfgParsedObject also holds a
 * security key that its destructor wipes.
 */
#ifndef NORVCLI_FRONTEND_PARSEDOBJECTSLDCFG_H
#define NORVCLI_FRONTEND_PARSEDOBJECTSLDCFG_H

// Parsed objects of the logical-drive commands and of the configuration commands.

#include <stdint.h>

#include "ParsedObjectBases.h"

// Adds no members: the using-declaration inherits every PlainLdParsedObject constructor, and
// passing the class itself as the template argument gives each command a distinct type on the same
// code. The classes down to FreeSpaceInfoParsedObject repeat this, over PlainLdParsedObject or
// PlainParsedObject.
class LdMakeSecureParsedObject : public PlainLdParsedObject<LdMakeSecureParsedObject> {
public:
    using PlainLdParsedObject::PlainLdParsedObject;
};

class LdBBMClearParsedObject : public PlainLdParsedObject<LdBBMClearParsedObject> {
public:
    using PlainLdParsedObject::PlainLdParsedObject;
};

class LdExpansionInfoParsedObject : public PlainLdParsedObject<LdExpansionInfoParsedObject> {
public:
    using PlainLdParsedObject::PlainLdParsedObject;
};

class LdBbtEntriesParsedObject : public PlainLdParsedObject<LdBbtEntriesParsedObject> {
public:
    using PlainLdParsedObject::PlainLdParsedObject;
};

class LdPdInfoParsedObject : public PlainParsedObject<LdPdInfoParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

// CFGDSPLY or CFGVELTAMOREDSPLY, as typed.
class CfgDsplyParsedObject : public PlainParsedObject<CfgDsplyParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class FreeSpaceInfoParsedObject : public PlainParsedObject<FreeSpaceInfoParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class LdInfoParsedObject : public LdParsedObject {
public:
    LdInfoParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t force, uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter), force_(force) {}
    // Leaves force_ at 0; clone() uses this form whenever force_ is not 1.
    LdInfoParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter), force_(0) {}
    ParsedObject* clone() const override;

    uint8_t isForce() const { return force_; }

private:
    // Private and read only through isForce(), unlike the public force of LdOperationParsedObject.
    uint8_t force_;
};

class LdOperationParsedObject : public LdParsedObject {
public:
    LdOperationParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint16_t operation, uint8_t full,
                            uint8_t force, uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter), full(full), force(force), operation_(operation) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }

    // full and force are public and can be set after construction; clone() copies their current
    // values.
    uint8_t full;
    uint8_t force;

private:
    uint16_t operation_;
};

class LdPropParsedObject : public LdParsedObject {
public:
    // The name is copied; null stays null.
    LdPropParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint16_t property, uint8_t immediate,
                       const char* name, uint16_t value, uint8_t force, uint8_t adapter);
    ParsedObject* clone() const override;
    ~LdPropParsedObject() override;

    uint16_t getProperty() const { return property_; }
    const char* getName() const { return name_; }
    uint16_t getPropertyValue() const { return value_; }
    uint8_t isForce() const { return force_; }

    // immediate is public and clone() copies its current value; the other options are private and
    // fixed at construction.
    uint8_t immediate;

private:
    uint8_t force_;
    uint16_t value_;
    uint16_t property_;
    // Owned buffer from newNameCopy, released with delete[]; the pointer getName() returns is
    // valid only while this object lives.
    char* name_;
};

class LdExpansionParsedObject : public LdParsedObject {
public:
    // The logical drives stand fourth.
    LdExpansionParsedObject(uint16_t commandId, uint8_t percent, uint8_t dontExpandArray,
                            const ArrayList<unsigned char>* lds, uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter), percent_(percent), dontExpandArray_(dontExpandArray) {}
    ParsedObject* clone() const override;

    uint8_t getPercent() const { return percent_; }
    uint8_t isDontExpandArray() const { return dontExpandArray_; }

private:
    uint8_t percent_;
    uint8_t dontExpandArray_;
};

class LdPowerPolicyParsedObject : public LdParsedObject {
public:
    LdPowerPolicyParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint16_t powerPolicy,
                              uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter), powerPolicy_(powerPolicy) {}
    ParsedObject* clone() const override;

    uint16_t getPowerPolicy() const { return powerPolicy_; }

private:
    uint16_t powerPolicy_;
};

class LdMirrorParsedObject : public LdParsedObject {
public:
    LdMirrorParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t dataSrc, uint8_t force,
                         uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter), force(force), dataSrc_(dataSrc) {}
    ParsedObject* clone() const override;

    uint8_t getDataSrc() const { return dataSrc_; }

    uint8_t force;

private:
    uint8_t dataSrc_;
};

// Erases either drives (a shared drive list) or the logical drives of -L.
class SecureErasePo : public LdParsedObject {
public:
    // lds goes to LdParsedObject and drives goes into drives_ without copying, so both lists can
    // be set on one object.
    SecureErasePo(uint16_t commandId, const ArrayList<unsigned char>* lds, uint16_t operation,
                  ArrayList<EnclSlotId*>* drives, uint16_t eraseType, uint8_t erasePattern1, uint8_t erasePattern2,
                  uint8_t deleteVd, uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter), deleteVd(deleteVd), eraseType_(eraseType),
          erasePattern1_(erasePattern1), erasePattern2_(erasePattern2), operation_(operation), drives_(drives) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }
    uint16_t getEraseType() const { return eraseType_; }
    uint8_t getErasePattern1() const { return erasePattern1_; }
    uint8_t getErasePattern2() const { return erasePattern2_; }
    // The pointer stays held by drives_; callers read it but must not delete it.
    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

    uint8_t deleteVd;

private:
    uint16_t eraseType_;
    uint8_t erasePattern1_;
    uint8_t erasePattern2_;
    uint16_t operation_;
    SharedDriveList drives_;
};

// Derives straight from ParsedObject, not LdParsedObject, and owns its list through the raw lds
// pointer that its destructor deletes.
class LdDelParsedObject : public ParsedObject {
public:
    LdDelParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t all, uint8_t force,
                      uint8_t adapter);
    ParsedObject* clone() const override;
    ~LdDelParsedObject() override;

    ArrayList<unsigned char>* lds; // owned; empty, never null, when none was given
    uint8_t all;                   // the first entry is 64 (-LALL)
    uint8_t force;
};

// The drive list is shared by every object of the command line; the last holder frees it.
class LdReconstructParsedObject : public ParsedObject {
public:
    // drives is stored in drives_ as given, without copying its entries.
    LdReconstructParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint16_t operation,
                              uint16_t addRemove, uint8_t ld, uint8_t raidLevel, uint8_t force, uint8_t adapter)
        : ParsedObject(commandId, adapter), force(force), operation_(operation), addRemove_(addRemove), ld_(ld),
          raidLevel_(raidLevel), drives_(drives) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }
    uint16_t getAddRemove() const { return addRemove_; }
    uint8_t getLd() const { return ld_; }
    uint8_t getRaidLevel() const { return raidLevel_; }
    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

    uint8_t force;

private:
    uint16_t operation_;
    uint16_t addRemove_;
    uint8_t ld_;
    uint8_t raidLevel_;
    // Held only through SharedDriveList; getPhysDrvList() returns the raw pointer it wraps, which
    // callers must not delete.
    SharedDriveList drives_;
};

// Owns arrays_, sizes_ and hotSpares_ outright. The destructor frees every inner drive list and
// size value, so none of these may be handed to another owner.
class CfgAddParsedObject : public CfgParsedObject {
public:
    // Each of the three lists is copied when given; null stays null.
    CfgAddParsedObject(uint16_t commandId, uint8_t raidLevel, uint8_t force, uint8_t enblPI, uint8_t readPolicy,
                       uint8_t writePolicy, uint8_t ioPolicy, uint8_t cachedBadBbu, uint16_t stripSize,
                       const ArrayList<unsigned long long*>* sizes,
                       const ArrayList<ArrayList<PdIdListObject*>*>* arrays,
                       const ArrayList<PdIdListObject*>* hotSpares, uint8_t encryption, uint8_t powerPolicy,
                       uint8_t cache, uint8_t afterLd, uint8_t adapter);
    ParsedObject* clone() const override;
    ~CfgAddParsedObject() override;

    uint8_t getAfterLd() const { return afterLd_; }
    uint8_t isEnblPI() const { return enblPI_; }
    // These three getters return the owned pointers, not copies. All three are null for
    // CfgAutoParsedObject, and none outlives this object.
    ArrayList<ArrayList<PdIdListObject*>*>* getArrays() const { return arrays_; }
    ArrayList<unsigned long long*>* getSizes() const { return sizes_; }
    ArrayList<PdIdListObject*>* getHspList() const { return hotSpares_; }
    // Reads the base member powerPolicy; CfgAddParsedObject keeps no copy of its own.
    uint8_t getPowerPolicy() const { return powerPolicy; }

    // force and cache are public; CfgAutoParsedObject sets force to 0 through this base.
    uint8_t force;
    uint8_t cache;

private:
    uint8_t enblPI_;
    uint8_t afterLd_;
    // Outer list of inner drive lists, in the order given, with null inner lists dropped by the
    // copy helper.
    ArrayList<ArrayList<PdIdListObject*>*>* arrays_;
    // Each entry is a heap value owned here; null entries of the source are not kept.
    ArrayList<unsigned long long*>* sizes_;
    ArrayList<PdIdListObject*>* hotSpares_;
};

// Creation over all unconfigured drives: the creation options without drive lists.
class CfgAutoParsedObject : public CfgAddParsedObject {
public:
    // Fixes force at 0 and afterLd at 255 and passes null for all three lists. As a result
    // getArrays(), getSizes() and getHspList() return null, and getAfterLd() returns 255, for
    // every object of this class. enblPI comes near the end here but fourth in
    // CfgAddParsedObject's constructor, so the arguments must be reordered when forwarding.
    CfgAutoParsedObject(uint16_t commandId, uint8_t raidLevel, uint8_t readPolicy, uint8_t writePolicy,
                        uint8_t ioPolicy, uint8_t cachedBadBbu, uint16_t stripSize, uint8_t sataOnly, uint8_t spanCount,
                        uint8_t hspCount, uint8_t dedicated, uint8_t enclAffinity, uint8_t revertible,
                        uint8_t encryption, uint8_t powerPolicy, uint8_t enblPI, uint8_t cache, uint8_t adapter)
        : CfgAddParsedObject(commandId, raidLevel, 0, enblPI, readPolicy, writePolicy, ioPolicy, cachedBadBbu,
                             stripSize, 0, 0, 0, encryption, powerPolicy, cache, 255, adapter),
          enclAffinity_(enclAffinity), dedicated_(dedicated), revertible_(revertible), sataOnly_(sataOnly),
          spanCount_(spanCount), hspCount_(hspCount) {}
    ParsedObject* clone() const override;

    uint8_t getSpanCount() const { return spanCount_; }
    uint8_t getHspCount() const { return hspCount_; }
    uint8_t isEnclAffinity() const { return enclAffinity_; }
    uint8_t isDedicated() const { return dedicated_; }
    uint8_t isRevertible() const { return revertible_; }
    uint8_t isSataOnly() const { return sataOnly_; }

private:
    // Set only by the constructor and read only through the getters above; clone() passes each one
    // back in.
    uint8_t enclAffinity_;
    uint8_t dedicated_;
    uint8_t revertible_;
    uint8_t sataOnly_;
    uint8_t spanCount_;
    uint8_t hspCount_;
};

class CfgSSCDAddParsedObject : public ParsedObject {
public:
    // The name is copied (null stays null); a null logical-drive list gives an empty one.
    CfgSSCDAddParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, const char* name, uint8_t enblPI,
                           uint8_t raidLevel, uint8_t writePolicy, uint8_t assignOrRemove,
                           const ArrayList<unsigned char>* lds, uint8_t adapter);
    ParsedObject* clone() const override;
    ~CfgSSCDAddParsedObject() override;

    const char* getName() const { return name_; }
    uint8_t isEnblPI() const { return enblPI_; }
    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }
    uint8_t getRaidLevel() const { return raidLevel_; }
    uint8_t getWritePolicy() const { return writePolicy_; }
    // Points at the by-value lds_, so it is never null and stays valid only while this object
    // lives.
    const ArrayList<unsigned char>* getLdList() const { return &lds_; }

    uint8_t assignOrRemove; // 1 assign, 2 remove, 0 neither

private:
    uint8_t enblPI_;
    SharedDriveList drives_;
    // Owned copy from newNameCopy, freed with delete[] in the destructor; clone() makes the new
    // object copy it again.
    char* name_;
    uint8_t raidLevel_;
    uint8_t writePolicy_;
    ArrayList<unsigned char> lds_;
};

// Holds only the force flag; the command id and adapter go to ParsedObject.
class AdpCfgClrParsedObject : public ParsedObject {
public:
    AdpCfgClrParsedObject(uint16_t commandId, uint8_t force, uint8_t adapter)
        : ParsedObject(commandId, adapter), force(force) {}
    ParsedObject* clone() const override;

    uint8_t force;
};

class CfgSaveRestorePo : public ParsedObject {
public:
    // fileName is copied into fileName_, and getFileName() returns another copy, so no caller
    // holds a reference into this object.
    CfgSaveRestorePo(uint16_t commandId, const string& fileName, uint8_t adapter)
        : ParsedObject(commandId, adapter), fileName_(fileName) {}
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }

private:
    string fileName_;
};

// Carries the security key or passphrase that unlocks a foreign configuration: kept in memory
// only, never formatted for output, and overwritten when the object goes.
class ForeignCfgParsedObject : public ParsedObject {
public:
    // securityKey is copied into securityKey_; only that stored copy is wiped later, not the
    // caller's string.
    ForeignCfgParsedObject(uint16_t commandId, uint16_t operation, uint8_t index, bool indexGiven,
                           const string& securityKey, uint8_t keyKind, uint8_t adapter)
        : ParsedObject(commandId, adapter), keyKind(keyKind), operation_(operation), index_(index),
          indexGiven_(indexGiven), securityKey_(securityKey) {}
    ParsedObject* clone() const override;
    ~ForeignCfgParsedObject() override;

    uint16_t getOperation() const { return operation_; }
    uint8_t getIndex() const { return index_; }
    // A typed 255 names configuration 255, not every configuration.
    bool isIndexGiven() const { return indexGiven_; }
    string getSecurityKey() const { return securityKey_; }

    uint8_t keyKind; // 1 passphrase, 2 security key, 0 none

private:
    uint16_t operation_;
    uint8_t index_;
    // Kept beside index_ because index_ alone cannot show whether an index was typed; clone()
    // carries both.
    bool indexGiven_;
    string securityKey_;
};

#endif
