# The two everyday commands (run, test) and the steps they share.
# PROGRAM: one of programs/list (scripts/run.sh says which when it is not).
PROGRAM ?= tileslide

.PHONY: deps build run test test-release test-asan fuzz bench install uninstall package screenshots clean web web-serve

deps:
	@bash scripts/deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	@bash scripts/run.sh "$(PROGRAM)"

test: deps
	@bash scripts/test.sh

# `make test` on a clone of the committed tree inside a minimal Debian tree of another release, made
# on the spot (RELEASE=trixie, Debian 13, unless given): needs root or sudo.
test-release: deps
	@bash scripts/release_tree_test.sh $(or $(RELEASE),trixie)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@cd build-asan && ctest --output-on-failure -LE 'e2e|bench|install' -j2

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzzers
	@bash scripts/fuzz.sh $(or $(SECONDS),600)

bench:
	@bash scripts/deps.sh --bench  # GTK 3 for the bench's GTK window; the configure below then finds it
	@cmake --preset default >/dev/null
	@cmake --build --preset default
	@bash scripts/bench.sh

# The lists of the files installed and the folders created are kept apart from the ones every install
# writes (the tests' too); `make uninstall` removes what is on them.
install: build
	@cmake --install build $(if $(PREFIX),--prefix $(PREFIX))
	@cp build/install_manifest.txt build/installed_files.txt
	@cp build/install_new_dirs.txt build/installed_dirs.txt

uninstall:
	@cmake --build build --target uninstall

# One package per program, each with a -dbgsym package of its debug symbols, in build/.
package: build
	@cd build && cpack -G DEB

screenshots: build
	@bash scripts/screenshots.sh

# The programs as pages of a site in build-web/site (WebAssembly, emscripten).
web:
	@bash scripts/web_build.sh --site-only

web-serve: web
	@bash scripts/web_serve.sh $(or $(PORT),8000)

clean:
	rm -rf build build-asan build-fuzz build-web
