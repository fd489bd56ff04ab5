#pragma once

#include "app/GlobalVar.h"

// Holds the settings object's INI lock for one scope and lends its file object, which is
// null before the settings were loaded (every read then keeps its default).
class CGlobalIniLock {
public:
    CGlobalIniLock() : file(GlobalVar.Lock()) { }
    ~CGlobalIniLock() { GlobalVar.Unlock(); }
    CGlobalIniLock(const CGlobalIniLock &) = delete;
    CGlobalIniLock &operator=(const CGlobalIniLock &) = delete;
    CIniFile *get() const { return file; }

private:
    CIniFile *file;
};
