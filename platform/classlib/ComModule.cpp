/*
 * Keeps a module's class factories and answers registration, class and unload requests from them.
 * Current() follows a per-thread pointer that a ModuleStateScope sets for its lifetime, and falls
 * back to the module's own object.
 */
#include "platform/classlib/ComModule.h"

namespace classlib {

namespace {
// Each loaded copy of a module has its own; the entry points switch to it.
ComModule g_module;
thread_local ComModule* t_current = nullptr;
}  // namespace

ComModule& ComModule::Module() { return g_module; }

ComModule& ComModule::Current() { return t_current != nullptr ? *t_current : g_module; }

bool ComModule::UpdateRegistryAll(bool registering) {
    bool all = true;
    // The call stands left of && so that a factory is still updated after an earlier one has
    // failed.
    for (ClassFactory* f : factories_) all = f->UpdateRegistry(registering) && all;
    return all;
}

ce::HRESULT ComModule::GetClassObject(const ce::CLSID& clsid, const ce::IID& iid, void** object) {
    if (object == nullptr) return ce::E_POINTER;
    *object = nullptr;
    for (ClassFactory* f : factories_)
        if (f->ClassId() == clsid) return f->CreateInstance(iid, object);
    return ce::CLASS_E_CLASSNOTAVAILABLE;
}

ce::HRESULT ComModule::CanUnloadNow() const { return objects_in_use_ == 0 ? ce::S_OK : ce::S_FALSE; }

ModuleStateScope::ModuleStateScope(ComModule& module) : previous_(t_current) { t_current = &module; }
// Puts back what the constructor found, so nested scopes must end in reverse order, on the thread
// that opened them.
ModuleStateScope::~ModuleStateScope() { t_current = previous_; }

}  // namespace classlib
