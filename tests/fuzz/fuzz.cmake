# Fuzz targets of the device services' parsers (the device folder's registry
# file, shortcut files, package manifests).
zem_fuzz(fuzz_registry pocketdevice)
zem_fuzz(fuzz_shortcut pocketdevice)
zem_fuzz(fuzz_manifest pocketdevice)
zem_fuzz(fuzz_settings engine_code pocketdevice)
