// The class library's component support for a library module: its module
// state, the class factories it registers, and the standard answers of the
// self-registration entry points.
#pragma once

#include <vector>

#include "platform/api/com.h"

namespace classlib {

// A class the module makes available to others; it can register itself.
class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    virtual const ce::CLSID& ClassId() const = 0;
    virtual bool UpdateRegistry(bool registering) = 0;
    virtual ce::HRESULT CreateInstance(const ce::IID& iid, void** object) = 0;
};

// One per module: its instance, its factories and the count of its objects
// in use by others.
class ComModule {
public:
    // This module's own state (each module links its own copy of the library).
    static ComModule& Module();
    // The state an entry point switched to, else this module's.
    static ComModule& Current();

    void SetInstance(ce::HINSTANCE instance) { instance_ = instance; }
    ce::HINSTANCE Instance() const { return instance_; }
    void AddFactory(ClassFactory* factory) { factories_.push_back(factory); }
    void LockObject() { ++objects_in_use_; }
    void UnlockObject() { --objects_in_use_; }

    // Updates the registry entries of every factory; false if one fails.
    bool UpdateRegistryAll(bool registering);
    // The factory for a class id: S_OK, or CLASS_E_CLASSNOTAVAILABLE.
    ce::HRESULT GetClassObject(const ce::CLSID& clsid, const ce::IID& iid, void** object);
    // S_OK when no object of the module is in use, else S_FALSE.
    ce::HRESULT CanUnloadNow() const;

private:
    ce::HINSTANCE instance_ = nullptr;
    std::vector<ClassFactory*> factories_;
    int objects_in_use_ = 0;
};

// Makes a module's state the current one for the length of an entry point.
class ModuleStateScope {
public:
    explicit ModuleStateScope(ComModule& module);
    ~ModuleStateScope();
    ModuleStateScope(const ModuleStateScope&) = delete;
    ModuleStateScope& operator=(const ModuleStateScope&) = delete;

private:
    ComModule* previous_;
};

}  // namespace classlib
