# The screenshots of the README: the demo board's pages as the browser test
# draws them (headless Chromium), kept in doc/: calls.html and today.html in
# a desktop window 1920 pixels wide, today.html on a phone 375 pixels wide
# at device scale 2.
.PHONY: screenshots
screenshots: build
	python3 tests/web/browser_test.py --kestrel $(BUILD)/release/kestrel \
	  --sample $(BUILD)/release/kestrel_sample --source . \
	  --save-screenshot calls@1920x1=doc/web-calls.png \
	  --save-screenshot today@1920x1=doc/web-today.png \
	  --save-screenshot today@375x2=doc/web-phone.png
