// settings/envfile/module_folder.cpp: the module's folder from GetModuleFileNameW.
#include "settings/envfile/module_folder.h"

#include "device/sys/module.h"

std::u16string_view FolderOfPath(std::u16string_view path)
{
    size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1);
}

std::u16string ModuleFolder(HMODULE module)
{
    WCHAR name[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
    // A name that fills the whole buffer may be cut; it is not trusted.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::u16string(FolderOfPath({name, length}));
}
