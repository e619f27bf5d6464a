# The screenshots of the README: the demo board's pages as the browser test
# draws them (headless Chromium), kept in doc/.
.PHONY: screenshots
screenshots: build
	python3 tests/web/browser_test.py --kestrel $(BUILD)/release/kestrel \
	  --sample $(BUILD)/release/kestrel_sample --source . \
	  --save-screenshot calls=doc/web-calls.png --save-screenshot today=doc/web-today.png
