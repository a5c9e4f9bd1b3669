/*
 * Implements copying and teardown for the physical-drive, security-key and host-caching parsed
 * objects. Each clone rebuilds its object through that object's own constructor from the current
 * fields. Whatever a constructor copies (drive id lists through newOwnPdIdList, array numbers,
 * names) is therefore copied again, and the clone owns it apart from the source. Drive lists held
 * as SharedDriveList or as a raw pointer go to the new constructor as the same list pointer.
 * Destructors free only what their constructor allocated, and LockKeyParsedObject overwrites its
 * secret strings first.
 */
#include "ParsedObjectsPd.h"

ParsedObject* PdFwDownloadPo::clone() const {
    // The drive list goes over as the pointer held by drives_, not as a copy made here; the file
    // name is copied into the new object's own string.
    return new PdFwDownloadPo(getCommandId(), offline_, forceActivate_, sataBridge_, drives_.get(), fileName_, mode_,
                              encdevIdList_, getAdapter());
}

ParsedObject* PdOnLineParsedObject::clone() const {
    // Passing the owned list lets the new object's constructor copy it through newOwnPdIdList, so
    // the two objects can be destroyed in either order.
    return new PdOnLineParsedObject(getCommandId(), drives, operation_, locateStop_, getAdapter());
}

// Frees only the copy made in the constructor; the list given to the constructor stays with its
// caller.
PdOnLineParsedObject::~PdOnLineParsedObject() { deletePdIdList(drives); }

PdHspParsedObject::PdHspParsedObject(uint16_t commandId, const ArrayList<PdIdListObject*>* drives,
                                     const ArrayList<unsigned char*>* arrays, uint8_t enclAffinity, uint8_t dedicated,
                                     uint8_t revertible, int32_t set, uint8_t adapter)
    : ParsedObject(commandId, adapter), drives(newOwnPdIdList(drives)), arrays(new ArrayList<unsigned char*>(4)),
      enclAffinity(enclAffinity), dedicated(dedicated), revertible(revertible), set(set) {
    // With a null source list, this->arrays is left allocated but empty, so clone and the
    // destructor still find a list; drives was already copied in the initializer.
    if (arrays == 0 || this->arrays == 0) {
        return;
    }
    for (uint8_t i = 0; i < arrays->getCount(); ++i) {
        const unsigned char* array = arrays->get(i);
        if (array == 0) {
            continue;
        }
        // Each entry is one byte, the array number, copied into a byte of the object's own so the
        // caller may free its list afterwards.
        unsigned char* own = new unsigned char(*array);
        if (own != 0) {
            this->arrays->add(own);
        }
    }
}

ParsedObject* PdHspParsedObject::clone() const {
    // The constructor copies drives and arrays anew, so the clone holds separate copies of both.
    return new PdHspParsedObject(getCommandId(), drives, arrays, enclAffinity, dedicated, revertible, set,
                                 getAdapter());
}

PdHspParsedObject::~PdHspParsedObject() {
    deletePdIdList(drives);
    if (arrays != 0) {
        // Each byte allocated in the constructor is freed before the list that held it.
        for (uint8_t i = 0; i < arrays->getCount(); ++i) {
            delete arrays->get(i);
        }
        delete arrays;
    }
}

ParsedObject* PdInfoParsedObject::clone() const {
    return new PdInfoParsedObject(getCommandId(), getPhysDrvList(), getAdapter());
}

ParsedObject* PdReplaceMissingParsedObject::clone() const {
    return new PdReplaceMissingParsedObject(getCommandId(), getPhysDrvList(), array_, row_, getAdapter());
}

ParsedObject* PdPrpRmvParsedObject::clone() const {
    return new PdPrpRmvParsedObject(getCommandId(), drives_, undo, getAdapter());
}

ParsedObject* PdClrParsedObject::clone() const {
    return new PdClrParsedObject(getCommandId(), drives_.get(), operation, getAdapter());
}

ParsedObject* DpmStatParsedObject::clone() const {
    // The constructor always sets the stat type to 255, so it is copied across afterwards; a
    // statType_ of 2 would otherwise come back as 255 in the clone.
    DpmStatParsedObject* copy = new DpmStatParsedObject(getCommandId(), drives_.get(), operation_, getAdapter());
    if (copy != 0) {
        copy->setStatType(statType_);
    }
    return copy;
}

ParsedObject* LockKeyParsedObject::clone() const {
    // The secrets are copied as strings into the clone, whose own destructor wipes its copies.
    return new LockKeyParsedObject(getCommandId(), securityKey_, passphrase_, keyId_, useEkms, getAdapter(),
                                   oldSecurityKey_, oldIsPassphrase);
}

LockKeyParsedObject::~LockKeyParsedObject() {
    // Each secret is overwritten through wipeSecret before the string members are destroyed;
    // keyId_ is not wiped.
    wipeSecret(securityKey_);
    wipeSecret(passphrase_);
    wipeSecret(oldSecurityKey_);
}

ParsedObject* DestroyLockKeyParsedObject::clone() const {
    return new DestroyLockKeyParsedObject(getCommandId(), force, typedAsDelete, getAdapter());
}

ParsedObject* AdPdKeyIDGetSetParsedObject::clone() const {
    return new AdPdKeyIDGetSetParsedObject(getCommandId(), drives_.get(), keyId_, getAdapter());
}

VmohCmdParsedObject::VmohCmdParsedObject(uint16_t commandId, uint8_t group, uint8_t subCommand,
                                         const ArrayList<string*>* names, uint8_t configured, uint8_t force,
                                         uint8_t allDevices, uint8_t deviceIndex, uint8_t solvantorInfo)
    : VmohParsedObject(commandId), subCommand_(subCommand), group_(group), deviceIndex_(deviceIndex), names_(4),
      configured_(configured), force_(force), allDevices_(allDevices), solvantorInfo_(solvantorInfo) {
    if (names == 0) {
        return;
    }
    // Null entries are skipped, so the object can hold fewer names than the list it was given.
    for (uint8_t i = 0; i < names->getCount(); ++i) {
        const string* name = names->get(i);
        if (name == 0) {
            continue;
        }
        string* own = new string(*name);
        if (own != 0) {
            names_.add(own);
        }
    }
}

ParsedObject* VmohCmdParsedObject::clone() const {
    // Handing the object's own list to the constructor makes the clone copy every name again.
    return new VmohCmdParsedObject(getCommandId(), group_, subCommand_, &names_, configured_, force_, allDevices_,
                                   deviceIndex_, solvantorInfo_);
}

VmohCmdParsedObject::~VmohCmdParsedObject() {
    // Frees each string copied in the constructor; names_ itself is a member and goes with the
    // object.
    for (uint8_t i = 0; i < names_.getCount(); ++i) {
        delete names_.get(i);
    }
}
