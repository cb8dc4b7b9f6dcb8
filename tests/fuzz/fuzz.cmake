# Fuzz targets of the device services' parsers (the device folder's registry
# file, shortcut files, package manifests).
zem_fuzz(fuzz_registry pocketdevice)
zem_fuzz(fuzz_shortcut pocketdevice)
zem_fuzz(fuzz_manifest pocketdevice)
zem_fuzz(fuzz_settings engine_code pocketdevice)
# The settings application's parsers: the settings file, the skin index,
# the image package, and the program pickers' reading of shortcut targets
# and file names.
zem_fuzz(fuzz_config options_code pocketdevice)
zem_fuzz(fuzz_skinindex options_code pocketdevice)
zem_fuzz(fuzz_skinimage options_code pocketdevice)
zem_fuzz(fuzz_program_names options_code pocketdevice)
zem_fuzz(fuzz_command_line switcher_code pocketdevice)
# What pocketsim --serve reads from the network: the page's messages, the
# token in a request's target, and the --serve address.
zem_fuzz(fuzz_web_input scenario_runner)
