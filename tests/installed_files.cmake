# SPDX-License-Identifier: GPL-3.0-or-later
# What an installation holds, relative to its prefix; APP_ID must be set,
# and DEBIAN_DOCS when the changelog and the copyright file are installed.
set(installed_files
    bin/velmarin
    share/applications/${APP_ID}.desktop
    share/icons/hicolor/32x32/apps/${APP_ID}.png
    share/icons/hicolor/48x48/apps/${APP_ID}.png
    share/icons/hicolor/64x64/apps/${APP_ID}.png
    share/icons/hicolor/128x128/apps/${APP_ID}.png
    share/icons/hicolor/256x256/apps/${APP_ID}.png
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/velmarin.1.gz
    share/metainfo/${APP_ID}.metainfo.xml)
if(DEBIAN_DOCS)
    list(APPEND installed_files share/doc/velmarin/changelog.gz share/doc/velmarin/copyright)
endif()
