# The house format (.clang-format at the root):
#   make format         formats every C and C++ file of src/, tests/, tools/, fuzz/
#   make format-check   fails on a file that clang-format would change (CI runs this)
CLANG_FORMAT ?= clang-format
FORMAT_FILES = $(shell git ls-files 'src/*' 'tests/*' 'tools/*' 'fuzz/*' | grep -E '\.(c|cc|cpp|h)$$')

.PHONY: format format-check

format:
	$(CLANG_FORMAT) -i $(FORMAT_FILES)

format-check:
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMAT_FILES) && echo "format-check: every file as clang-format writes it"
