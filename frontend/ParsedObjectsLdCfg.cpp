/*
 * Builds copies of, and releases storage for, the logical-drive and configuration parsed objects.
 * Every clone() calls the public constructor with the source's getters and fields, so any copying
 * a constructor does happens again for the clone: names through newNameCopy, byte lists through
 * copyByteList, CfgAdd lists through the two local helpers. Drive lists go over as the raw pointer
 * a SharedDriveList holds and are not duplicated. Destructors free what the constructors
 * allocated.
 */
#include "ParsedObjectsLdCfg.h"

ParsedObject* LdInfoParsedObject::clone() const {
    // Only a force_ of exactly 1 takes the four-argument constructor; any other value takes the
    // three-argument one, which sets force_ to 0.
    if (force_ == 1) {
        return new LdInfoParsedObject(getCommandId(), getLdList(), force_, getAdapter());
    }
    return new LdInfoParsedObject(getCommandId(), getLdList(), getAdapter());
}

ParsedObject* LdOperationParsedObject::clone() const {
    return new LdOperationParsedObject(getCommandId(), getLdList(), operation_, full, force, getAdapter());
}

LdPropParsedObject::LdPropParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint16_t property,
                                       uint8_t immediate, const char* name, uint16_t value, uint8_t force,
                                       uint8_t adapter)
    : LdParsedObject(commandId, lds, adapter), immediate(immediate), force_(force), value_(value), property_(property),
      name_(newNameCopy(name)) {}

ParsedObject* LdPropParsedObject::clone() const {
    // Passing name_ makes the clone's constructor call newNameCopy again, so the two objects never
    // share the buffer each deletes.
    return new LdPropParsedObject(getCommandId(), getLdList(), property_, immediate, name_, value_, force_,
                                  getAdapter());
}

LdPropParsedObject::~LdPropParsedObject() { delete[] name_; }

ParsedObject* LdExpansionParsedObject::clone() const {
    return new LdExpansionParsedObject(getCommandId(), percent_, dontExpandArray_, getLdList(), getAdapter());
}

ParsedObject* LdPowerPolicyParsedObject::clone() const {
    return new LdPowerPolicyParsedObject(getCommandId(), getLdList(), powerPolicy_, getAdapter());
}

ParsedObject* LdMirrorParsedObject::clone() const {
    return new LdMirrorParsedObject(getCommandId(), getLdList(), dataSrc_, force, getAdapter());
}

ParsedObject* SecureErasePo::clone() const {
    // drives_.get() hands the clone the same drive list pointer, not a copy of its entries;
    // LdReconstruct and CfgSSCDAdd clones do the same.
    return new SecureErasePo(getCommandId(), getLdList(), operation_, drives_.get(), eraseType_, erasePattern1_,
                             erasePattern2_, deleteVd, getAdapter());
}

LdDelParsedObject::LdDelParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t all,
                                     uint8_t force, uint8_t adapter)
    : ParsedObject(commandId, adapter), lds(new ArrayList<unsigned char>(4)), all(all), force(force) {
    if (this->lds != 0) {
        copyByteList(lds, *this->lds);
    }
}

ParsedObject* LdDelParsedObject::clone() const {
    // The new constructor copies lds again, so each object deletes only its own list.
    return new LdDelParsedObject(getCommandId(), lds, all, force, getAdapter());
}

LdDelParsedObject::~LdDelParsedObject() { delete lds; }

ParsedObject* LdReconstructParsedObject::clone() const {
    return new LdReconstructParsedObject(getCommandId(), drives_.get(), operation_, addRemove_, ld_, raidLevel_, force,
                                         getAdapter());
}

namespace {

// A null source gives null. Null entries are dropped and each other value gets its own heap copy,
// so {&a, 0, &b} becomes a two-entry list of new copies of a and b, which ~CfgAddParsedObject
// deletes one by one.
ArrayList<unsigned long long*>* newSizeListCopy(const ArrayList<unsigned long long*>* source) {
    if (source == 0) {
        return 0;
    }
    ArrayList<unsigned long long*>* copy = new ArrayList<unsigned long long*>(4);
    if (copy == 0) {
        return 0;
    }
    for (uint8_t i = 0; i < source->getCount(); ++i) {
        const unsigned long long* size = source->get(i);
        if (size == 0) {
            continue;
        }
        unsigned long long* own = new unsigned long long(*size);
        if (own != 0) {
            copy->add(own);
        }
    }
    return copy;
}

// Outer and inner lists are made exactly as large as the source's.
ArrayList<ArrayList<PdIdListObject*>*>* newArrayListCopy(const ArrayList<ArrayList<PdIdListObject*>*>* source) {
    if (source == 0) {
        return 0;
    }
    ArrayList<ArrayList<PdIdListObject*>*>* copy = new ArrayList<ArrayList<PdIdListObject*>*>(source->getCount());
    if (copy == 0) {
        return 0;
    }
    // Null inner lists are skipped as well, so later entries move forward: [A, 0, B] copies to
    // [A', B'], and each inner list is a fresh one from newPdIdListCopy.
    for (uint8_t i = 0; i < source->getCount(); ++i) {
        const ArrayList<PdIdListObject*>* drives = source->get(i);
        if (drives == 0) {
            continue;
        }
        ArrayList<PdIdListObject*>* own = newPdIdListCopy(drives, drives->getCount());
        if (own != 0) {
            copy->add(own);
        }
    }
    return copy;
}

} // namespace

// The helpers deep-copy all three lists, so the caller keeps ownership of what it passed and this
// object frees only its own copies.
CfgAddParsedObject::CfgAddParsedObject(uint16_t commandId, uint8_t raidLevel, uint8_t force, uint8_t enblPI,
                                       uint8_t readPolicy, uint8_t writePolicy, uint8_t ioPolicy, uint8_t cachedBadBbu,
                                       uint16_t stripSize, const ArrayList<unsigned long long*>* sizes,
                                       const ArrayList<ArrayList<PdIdListObject*>*>* arrays,
                                       const ArrayList<PdIdListObject*>* hotSpares, uint8_t encryption,
                                       uint8_t powerPolicy, uint8_t cache, uint8_t afterLd, uint8_t adapter)
    : CfgParsedObject(commandId, raidLevel, readPolicy, writePolicy, ioPolicy, cachedBadBbu, stripSize, encryption,
                      powerPolicy, adapter),
      force(force), cache(cache), enblPI_(enblPI), afterLd_(afterLd), arrays_(newArrayListCopy(arrays)),
      sizes_(newSizeListCopy(sizes)), hotSpares_(newPdIdListCopy(hotSpares)) {}

ParsedObject* CfgAddParsedObject::clone() const {
    return new CfgAddParsedObject(getCommandId(), raidLevel, force, enblPI_, readPolicy, writePolicy, ioPolicy,
                                  cachedBadBbu, stripSize, sizes_, arrays_, hotSpares_, encryption, powerPolicy, cache,
                                  afterLd_, getAdapter());
}

// Inner drive lists and size values are freed before the lists holding them. arrays_ and sizes_
// are checked for null because CfgAutoParsedObject always passes none.
CfgAddParsedObject::~CfgAddParsedObject() {
    if (arrays_ != 0) {
        for (uint8_t i = 0; i < arrays_->getCount(); ++i) {
            deletePdIdList(arrays_->get(i));
        }
        delete arrays_;
    }
    if (sizes_ != 0) {
        for (uint8_t i = 0; i < sizes_->getCount(); ++i) {
            delete sizes_->get(i);
        }
        delete sizes_;
    }
    deletePdIdList(hotSpares_);
}

ParsedObject* CfgAutoParsedObject::clone() const {
    // isEnblPI() stands in for the private enblPI_ of CfgAddParsedObject, which this class cannot
    // read directly.
    return new CfgAutoParsedObject(getCommandId(), raidLevel, readPolicy, writePolicy, ioPolicy, cachedBadBbu,
                                   stripSize, sataOnly_, spanCount_, hspCount_, dedicated_, enclAffinity_, revertible_,
                                   encryption, powerPolicy, isEnblPI(), cache, getAdapter());
}

CfgSSCDAddParsedObject::CfgSSCDAddParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, const char* name,
                                               uint8_t enblPI, uint8_t raidLevel, uint8_t writePolicy,
                                               uint8_t assignOrRemove, const ArrayList<unsigned char>* lds,
                                               uint8_t adapter)
    : ParsedObject(commandId, adapter), assignOrRemove(assignOrRemove), enblPI_(enblPI), drives_(drives),
      name_(newNameCopy(name)), raidLevel_(raidLevel), writePolicy_(writePolicy), lds_(4) {
    // lds_ is a by-value member, so it needs no delete; getLdList() returns its address.
    copyByteList(lds, lds_);
}

ParsedObject* CfgSSCDAddParsedObject::clone() const {
    return new CfgSSCDAddParsedObject(getCommandId(), drives_.get(), name_, enblPI_, raidLevel_, writePolicy_,
                                      assignOrRemove, &lds_, getAdapter());
}

CfgSSCDAddParsedObject::~CfgSSCDAddParsedObject() { delete[] name_; }

ParsedObject* AdpCfgClrParsedObject::clone() const {
    return new AdpCfgClrParsedObject(getCommandId(), force, getAdapter());
}

ParsedObject* CfgSaveRestorePo::clone() const { return new CfgSaveRestorePo(getCommandId(), fileName_, getAdapter()); }

ParsedObject* ForeignCfgParsedObject::clone() const {
    // The clone receives its own copy of the key string, and its destructor wipes that copy
    // separately.
    return new ForeignCfgParsedObject(getCommandId(), operation_, index_, indexGiven_, securityKey_, keyKind,
                                      getAdapter());
}

// This runs before the string member is destroyed, so the key is overwritten while its storage is
// still held.
ForeignCfgParsedObject::~ForeignCfgParsedObject() { wipeSecret(securityKey_); }
