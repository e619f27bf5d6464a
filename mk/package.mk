# The Debian package checked as a user would check it (CI runs this):
#   make package-check   lintian and the package's files (needs lintian)
.PHONY: package-check

package-check: package
	sh packaging/check-package.sh $(BUILD)/package/kestrel_*.deb
