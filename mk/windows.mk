# Windows: kestrel.exe cross-built with MinGW-w64, its tests run under Wine.
#   make windows        kestrel.exe for 32-bit (i686) and 64-bit (x86_64)
#                       Windows, the import check of each, and the zips
#                       kestrel-<version>-win32.zip and -win64.zip in
#                       $(BUILD)/windows
#   make test-windows   the test suite of both, run under Wine through ctest,
#                       and the demo day played by kestrel.exe against the
#                       Linux build's files
WINDOWS_ARCHS ?= i686 x86_64

.PHONY: windows test-windows $(WINDOWS_ARCHS:%=windows-%)

windows: $(WINDOWS_ARCHS:%=windows-%)
	@ls -1 $(BUILD)/windows/*.zip

$(WINDOWS_ARCHS:%=windows-%): windows-%:
	cmake -S . -B $(BUILD)/win-$* -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$*.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKESTREL_BUILD_TESTS=OFF -DKESTREL_WERROR=$(WERROR)
	cmake --build $(BUILD)/win-$* -j $(JOBS) --target kestrel
	sh tools/windows/check_imports.sh $* $(BUILD)/win-$*/kestrel.exe
	cd $(BUILD)/win-$* && cpack -B $(abspath $(BUILD))/windows
	rm -rf $(BUILD)/windows/_CPack_Packages
	sh tools/windows/check_zip.sh $(abspath $(BUILD))/windows/kestrel-*-$(if $(filter i686,$*),win32,win64).zip

test-windows: build windows
	WERROR=$(WERROR) sh tools/windows/test_windows.sh $(BUILD) $(JOBS) $(WINDOWS_ARCHS)
