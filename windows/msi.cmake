# cpack -G External (CPACK_EXTERNAL_PACKAGE_SCRIPT): the MSI, made with
# msitools' wixl from the staged install tree, for administrators who deploy
# through Group Policy, Intune or SCCM. Per machine, silent with /qn, no
# dialogs (wixl has none). Every file is a component of its own, its GUID
# named after its path; the product code is named after the version, the
# upgrade code is fixed: a newer MSI replaces an older one (major upgrade),
# an older one is refused. The install folder is kept in the registry, where
# the next version and the uninstallation find it (wixl reads only named
# registry values, not a key's default value).
set(_root "${CPACK_TEMPORARY_DIRECTORY}")
set(_name "${CPACK_PACKAGE_NAME}")
set(_vendor "${CPACK_PACKAGE_VENDOR}")
set(_upgrade_code "${CPACK_LOTTOPREIS_MSI_UPGRADE_CODE}")
set(_key "Software\\${_vendor}\\${_name}")
# Wine's Windows Installer writes no DisplayIcon for ARPPRODUCTICON into the
# product's Add or Remove Programs entry; the MSI writes it itself (Windows
# Installer removes the entry whole on uninstallation).
set(_uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\[ProductCode]")
string(UUID _product_code NAMESPACE "${_upgrade_code}" NAME "product ${CPACK_PACKAGE_VERSION}" TYPE SHA1 UPPER)

# Ids of the MSI's tables: letters, digits, "_" and "."; each path its own.
function(_msi_id prefix path out)
    string(MAKE_C_IDENTIFIER "${path}" _id)
    set(${out} "${prefix}_${_id}" PARENT_SCOPE)
endfunction()
function(_xml text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The folders and files in lexical order, each folder's files, then its
# folders, so that the tables are the same on any file system.
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_root}" "${_root}/*")
list(SORT _files)
set(_folders "")
foreach(_file IN LISTS _files)
    cmake_path(GET _file PARENT_PATH _parent)
    while(NOT _parent STREQUAL "")
        list(APPEND _folders "${_parent}")
        cmake_path(GET _parent PARENT_PATH _parent)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES _folders)
list(SORT _folders)
set(_ids "")
set(_components "")
function(_msi_folder folder indent out)
    set(_text "")
    foreach(_file IN LISTS _files)
        cmake_path(GET _file PARENT_PATH _parent)
        if(NOT _parent STREQUAL folder)
            continue()
        endif()
        cmake_path(GET _file FILENAME _filename)
        _msi_id(f "${_file}" _file_id)
        _msi_id(c "${_file}" _component_id)
        if(_file_id IN_LIST _ids)
            message(FATAL_ERROR "Two files of the MSI would have the id ${_file_id}")
        endif()
        list(APPEND _ids ${_file_id})
        list(APPEND _components ${_component_id})
        string(UUID _guid NAMESPACE "${_upgrade_code}" NAME "file ${_file}" TYPE SHA1 UPPER)
        _xml("${_filename}" _filename)
        _xml("${_root}/${_file}" _source)
        string(APPEND _text "${indent}<Component Id=\"${_component_id}\" Guid=\"${_guid}\" Win64=\"yes\">\n"
               "${indent}  <File Id=\"${_file_id}\" Name=\"${_filename}\" Source=\"${_source}\" KeyPath=\"yes\"/>\n"
               "${indent}</Component>\n")
    endforeach()
    foreach(_folder IN LISTS _folders)
        cmake_path(GET _folder PARENT_PATH _parent)
        if(NOT _parent STREQUAL folder)
            continue()
        endif()
        cmake_path(GET _folder FILENAME _folder_name)
        _msi_id(d "${_folder}" _folder_id)
        _xml("${_folder_name}" _folder_name)
        _msi_folder("${_folder}" "${indent}  " _inner)
        string(APPEND _text "${indent}<Directory Id=\"${_folder_id}\" Name=\"${_folder_name}\">\n"
               "${_inner}${indent}</Directory>\n")
    endforeach()
    set(${out} "${_text}" PARENT_SCOPE)
    set(_ids "${_ids}" PARENT_SCOPE)
    set(_components "${_components}" PARENT_SCOPE)
endfunction()
_msi_folder("" "          " _tree)
_msi_id(f "${CPACK_LOTTOPREIS_MSI_PROGRAM}" _program_id)
if(NOT _program_id IN_LIST _ids)
    message(FATAL_ERROR "The MSI would hold no ${CPACK_LOTTOPREIS_MSI_PROGRAM}")
endif()
set(_component_refs "")
foreach(_component IN LISTS _components)
    string(APPEND _component_refs "      <ComponentRef Id=\"${_component}\"/>\n")
endforeach()

_xml("${CPACK_LOTTOPREIS_MSI_ICON}" _icon)
_xml("${CPACK_LOTTOPREIS_MSI_URL}" _url)
string(UUID _shortcut_guid NAMESPACE "${_upgrade_code}" NAME "start menu" TYPE SHA1 UPPER)
set(_wxs "${CPACK_TOPLEVEL_DIRECTORY}/${_name}.wxs")
file(WRITE "${_wxs}" "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"${_product_code}\" UpgradeCode=\"${_upgrade_code}\" Name=\"${_name}\"
           Version=\"${CPACK_PACKAGE_VERSION}\" Manufacturer=\"${_vendor}\" Language=\"1031\" Codepage=\"1252\">
    <Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\"perMachine\"
             Description=\"${_name} ${CPACK_PACKAGE_VERSION}\" Manufacturer=\"${_vendor}\"
             Languages=\"1031\" SummaryCodepage=\"1252\"/>
    <Media Id=\"1\" Cabinet=\"${_name}.cab\" EmbedCab=\"yes\"/>
    <MajorUpgrade DowngradeErrorMessage=\"Eine neuere Version von ${_name} ist bereits installiert.\"/>
    <Icon Id=\"${_name}.ico\" SourceFile=\"${_icon}\"/>
    <Property Id=\"ARPPRODUCTICON\" Value=\"${_name}.ico\"/>
    <Property Id=\"ARPURLINFOABOUT\" Value=\"${_url}\"/>
    <Property Id=\"ARPNOMODIFY\" Value=\"1\"/>
    <Property Id=\"INSTALLDIR\">
      <RegistrySearch Id=\"InstallDir\" Root=\"HKLM\" Key=\"${_key}\" Name=\"InstallDir\" Type=\"raw\" Win64=\"yes\"/>
    </Property>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"ProgramFiles64Folder\">
        <Directory Id=\"INSTALLDIR\" Name=\"${_name}\">
${_tree}        </Directory>
      </Directory>
      <Directory Id=\"ProgramMenuFolder\">
        <Component Id=\"StartMenu\" Guid=\"${_shortcut_guid}\" Win64=\"yes\">
          <Shortcut Id=\"StartMenu\" Name=\"${_name}\" Target=\"[INSTALLDIR]${CPACK_LOTTOPREIS_MSI_PROGRAM}\"
                    WorkingDirectory=\"INSTALLDIR\"/>
          <RegistryValue Root=\"HKLM\" Key=\"${_key}\" Name=\"InstallDir\" Type=\"string\" Value=\"[INSTALLDIR]\"
                         KeyPath=\"yes\"/>
          <RegistryValue Root=\"HKLM\" Key=\"${_uninstall_key}\" Name=\"DisplayIcon\" Type=\"string\"
                         Value=\"[INSTALLDIR]${CPACK_LOTTOPREIS_MSI_PROGRAM},0\"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id=\"Complete\" Level=\"1\">
${_component_refs}      <ComponentRef Id=\"StartMenu\"/>
    </Feature>
  </Product>
</Wix>
")

find_program(_wixl wixl REQUIRED)
find_program(_python python3 REQUIRED)
set(_msi "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
execute_process(COMMAND "${_wixl}" --arch x64 -o "${_msi}" "${_wxs}" COMMAND_ERROR_IS_FATAL ANY)
# wixl writes the time of the build and a random package code into the
# summary information, and has no option for either.
execute_process(COMMAND "${_python}" "${CMAKE_CURRENT_LIST_DIR}/msi-summary.py" "${_msi}" COMMAND_ERROR_IS_FATAL ANY)
# Signed last, as a signature covers the summary information too.
if(DEFINED ENV{LOTTOPREIS_SIGN_COMMAND})
    execute_process(COMMAND "$ENV{LOTTOPREIS_SIGN_COMMAND}" "${_msi}" COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${_msi}")
